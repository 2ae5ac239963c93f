// Shared pieces of the helper-library tests: a fixture with a fresh seeded runtime that records
// assertions and prints, and calls of global functions by path.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "tests/test_support.h"

namespace lo {

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { quietRuntime(42); }
  // Calls the function at a global path such as "math.Random".
  static Values call(std::string_view path, std::initializer_list<Value> args) {
    return global(path).call(Args(args.begin(), args.size()));
  }
};

}  // namespace lo
