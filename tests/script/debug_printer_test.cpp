// The debug printer: off by default, and its indentation by tabs.
#include "script/debug_printer.h"

#include <cmath>

#include "tests/script/game_test_support.h"

namespace lo {
namespace {

using DebugPrinter = testing::GameTest;
using Lines = std::vector<std::string>;

// Looks the global up by name at each call and passes the arguments as one list, empty by default.
// The results come back as a list too, so a test that wants one value takes first().
Values call(const char* name, std::initializer_list<Value> args = {}) {
  Values a(args);
  return global(name).call(a);
}

TEST_F(DebugPrinter, OffByDefaultKeepsNothing) {
  EXPECT_TRUE(global("DO_PR").isFalse());
  for (int i = 0; i < 5; ++i) call("pr", {Value("x"), Value(i)});
  call("pf");
  call("pl", {Value("y")});
  EXPECT_EQ(global("pppp").str(), "");
  EXPECT_TRUE(rt().prints.empty());
}

TEST_F(DebugPrinter, AnAbsurdDepthIndentsAtMost64Tabs) {
  setGlobal("DO_PR", Value(true));
  // None of these depths converts to a usable count of tabs, and NaN also fails every comparison a
  // plain limit would make.
  for (double depth : {1e300, -1e300, std::nan("")}) {
    rt().prints.clear();
    setGlobal("pppn", Value(depth));
    call("pe", {Value("x")});
    ASSERT_EQ(rt().prints.size(), 1u);
    // 64 tabs, the space put before a value and the "x" itself make 66 characters.
    EXPECT_LE(rt().prints[0].size(), 66u) << depth;
  }
}

TEST_F(DebugPrinter, BlocksIndentByTabs) {
  setGlobal("DO_PR", Value(true));
  call("pi", {Value("a")});
  call("pe", {Value("b")});
  call("pd");
  // Three calls give one line: both values share it, with the single tab of the level that pi
  // opened and pd closed.
  EXPECT_EQ(rt().prints, (Lines{"\t a b"}));
  EXPECT_EQ(global("pppn").asNumber(), 0);
  // pr stops at the first missing value; pb prints one line one level deeper.
  call("pr", {Value(1), Value(), Value(3)});
  call("pb", {Value("deep")});
  call("pl", {Value(true)});
  EXPECT_EQ(rt().prints, (Lines{"\t a b", " 1", "\t deep", " true"}));
  EXPECT_EQ(first(call("ts", {Value(2.5)})).str(), "2.5");
}

}  // namespace
}  // namespace lo
