// Broken declarations of the shop-floor props: each is named in an assertion and the level plays
// on.
#include <string>

#include "engine/runtime.h"
#include "tests/script/objects/props_fixture.h"

namespace lo::test {
namespace {

using PropDeclarations = PropsTest;

// Each declaration gets a level of its own, and the case passes when the expected text occurs
// inside some recorded assertion. The PigeonSpawner has one start point against two end points,
// and the Escalator has both its ends at x 100.
TEST_F(PropDeclarations, BrokenDeclarationsAreNamedAndTheLevelPlaysOn) {
  struct Case {
    Value decl;
    const char* assertion;
  };
  const Case cases[] = {
      {obj({{"class", "PigeonSpawner"},
            {"group1Start", Value(list({pt(0, 0)}))},
            {"group1End", Value(list({pt(0, 100), pt(50, 100)}))},
            {"group2Start", Value(Table::make())},
            {"group2End", Value(Table::make())}}),
       "Start and end points of group 1 are not even!"},
      {obj({{"class", "Escalator"},
            {"name", "flat"},
            {"jump1", pt(100, 500)},
            {"jump2", pt(100, 200)},
            {"speed", 0}}),
       "Escalator flat needs its two points at different x"},
      {obj({{"class", "DJBoothParty"},
            {"djSongs", Value(list({"music/a"}))},
            {"djProducts", Value(Table::make())}}),
       "assertion failed!"},
      {obj({{"class", "PoseModel"}, {"poseAmount", 1}}), "PoseModel needs a list of poses"},
  };
  for (const Case& c : cases) {
    // The list is kept by the runtime, not by the level, so a message left from an earlier case
    // could otherwise satisfy a later one.
    rt().assertions.clear();
    withObjects({c.decl, obj({{"class", "Sprite"}, {"name", "flatStep1"}, {"width", 20}}),
                 obj({{"class", "Sprite"}, {"name", "flatStep2"}, {"width", 20}})});
    // 200 frames of 16 ms are 3200 ms of play, so an assertion raised only in a later frame is
    // found as well.
    frames(200);
    bool named = false;
    for (const std::string& a : rt().assertions) named = named || a.find(c.assertion) != a.npos;
    EXPECT_TRUE(named) << c.assertion;
  }
}

}  // namespace
}  // namespace lo::test
