// A booted game with a quiet print log and recorded assertions, and helpers to build nodes and
// run the main loop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/main_loop.h"
#include "platform/node.h"
#include "script/game.h"
#include "tests/test_support.h"

namespace lo::testing {

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { quietGame(); }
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
