// A booted engine stand-in with a quiet print log and recorded assertions, and helpers to build
// nodes and run the main loop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/platform.h"
#include "tests/test_support.h"

namespace lo::testing {

// The engine stand-in booted without the game layer.
inline void quietPlatform(uint64_t seed = 1) {
  bootPlatform(seed);
  recordQuietly();
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { boot(); }
  // The game layer's fixtures boot the whole game instead.
  virtual void boot() { quietPlatform(); }
  static Ref<GameNode> node(const char* cls, const char* name = "n") {
    Ref<GameNode> n = makeNode(cls);
    n->name = name;
    return n;
  }
  // A function value that notes `tag` with the loop time in `log` each time it runs.
  Value note(std::string tag, Values answer = {}) {
    return fn([this, tag, answer](Args) -> Values {
      log.push_back(tag + "@" + numberText(mainLoop().now()));
      return answer;
    });
  }
  static void run(double ms, double step = 16) {
    mainLoop().step = step;
    mainLoop().runFor(ms);
  }
  std::vector<std::string> log;
};

}  // namespace lo::testing
