// Shared pieces of the helper-library tests: a fixture with a fresh seeded runtime that records
// assertions, calls of global functions by path, and the message of a raised error.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"

namespace lo {

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRuntime(42);
    rt().assertMode = AssertMode::Record;
    rt().quiet = true;
  }
  // Calls the function at a global path such as "math.Random".
  static Values call(std::string_view path, std::initializer_list<Value> args) {
    return global(path).call(Args(args.begin(), args.size()));
  }
  static std::string errorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const ScriptError& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace lo
