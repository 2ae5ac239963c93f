// The shop-floor props on small layouts, frame by frame with 16 ms frames.
#include "platform/level/character.h"
#include "tests/script/objects/props_fixture.h"

namespace lo::test {
namespace {

using ShopFloorProps = PropsTest;

// Two characters are moved by hand, one frame per case. The cases build on each other: each one's
// events come from the change since the positions before it, so their order matters.
TEST_F(ShopFloorProps, AreaTriggerReportsEachEntryOnceAndItsEdges) {
  withObjects({obj({{"class", "TriggerObject"},
                    {"name", "area"},
                    {"x", 100},
                    {"y", 100},
                    {"width", 50},
                    {"height", 50},
                    {"anchor", "topLeft"},
                    {"objectToTrigger7", "look"}}),
               obj({{"class", "AppearanceTriggerHandler"},
                    {"name", "look"},
                    {"addAppearances", Value(list({"hat"}))}}),
               obj({{"class", "Character"}, {"name", "a"}, {"x", 0}, {"y", 0}}),
               obj({{"class", "Character"}, {"name", "b"}, {"x", 0}, {"y", 0}})});
  std::vector<std::string> fired;
  currentLevel()->observer.triggerFired = [&](LevelTime, const Value& name, const Value& e) {
    fired.push_back(toText(name) + ":" + toText(e["type"]) + ":" + toText(e["characterName"]));
  };
  Value a = object("a"), b = object("b");
  struct Case {
    double ax, ay, bx, by;
    std::vector<std::string> expected;
  };
  // The area spans 100 to 150 on both axes with the far edge outside: 149 is in, 150 is out.
  // Standing still fires nothing. When a leaves, b is still inside, so the last-leave event waits
  // until b has gone too.
  const Case cases[] = {
      {100,
       100,
       149,
       149,
       {"object:trigger_onEnter:a", "object:trigger_onEnter:b", "object:trigger_onFirstEnter:nil"}},
      {100, 100, 149, 149, {}},
      {150, 100, 149, 149, {"object:trigger_onLeave:a"}},
      {150, 100, 100, 150, {"object:trigger_onLeave:b", "object:trigger_onLastLeave:nil"}},
  };
  for (const Case& c : cases) {
    fired.clear();
    a.asTable()->set(Value("x"), c.ax);
    a.asTable()->set(Value("y"), c.ay);
    b.asTable()->set(Value("x"), c.bx);
    b.asTable()->set(Value("y"), c.by);
    frames(1);
    EXPECT_EQ(fired, c.expected);
  }
  // The handler put the hat on when the area fired, and a keeps it after leaving.
  EXPECT_EQ(first(invoke(a, "getAppearance", "hat")), Value("hat"));
}

TEST_F(ShopFloorProps, EscalatorCarriesAWalkerAtItsSpeed) {
  withObjects({obj({{"class", "Escalator"},
                    {"name", "esc"},
                    {"jump1", pt(100, 500)},
                    {"jump2", pt(400, 200)},
                    {"speed", 150}}),
               obj({{"class", "Character"}, {"name", "c"}, {"x", 100}, {"y", 600}})});
  Value esc = object("esc"), c = object("c");
  EXPECT_EQ(esc["escalatorDirection"], Value("right"));
  EXPECT_EQ(esc["direction"], Value(-1));
  // The target lies past the upper end, so the walker has to go up to jump1, ride, and then walk
  // the last stretch.
  addActorTask(c, rec({{"class", "WalkToTask"}, {"target", pt(400, 100)}, {"walkSpeed", 100}}));
  c.asTable()->set(Value("walkSpeed"), 100);
  // From y 600 to 500 at 100 pixels a second takes 1000 ms, about 63 frames; the limit of 200 ends
  // the loop if the ride never begins.
  int frame = 0;
  while (esc["activeJumps"].asTable()->length() == 0 && frame < 200) frames(1), ++frame;
  ASSERT_LT(frame, 200);
  EXPECT_EQ(c["x"].asNumber(), 100);
  EXPECT_EQ(c["y"].asNumber(), 500);
  int ride = 0;
  while (esc["activeJumps"].asTable()->length() > 0 && ride < 400) frames(1), ++ride;
  // The ride is 300 across and 300 up, 424.26 pixels; at 150 a second that is 2828.4 ms, or 176.8
  // frames, rounded up.
  EXPECT_EQ(ride, 177);  // ceil(2828.4 / 16) frames of riding
  EXPECT_EQ(c["x"].asNumber(), 400);
  // 100 frames are 1600 ms, enough for the 100 pixels left from y 200 to 100, which need 1000 ms.
  frames(100);
  EXPECT_EQ(c["y"].asNumber(), 100);
}

TEST_F(ShopFloorProps, VehiclesSpawnAtOnceAndReachTopSpeedInTheir26thFrame) {
  // The spawner refers to its vehicles by prefab name, so "car" is registered before the level
  // runs.
  globalTable("prefabs").rawset(Value("car"),
                                obj({{"class", "Sprite"}, {"width", 100}, {"anchor", "center"}}));
  scriptRandom({0});
  withObjects({obj({{"class", "VehicleSpawner"},
                    {"name", "lane"},
                    {"vehicleIDs", Value(list({"car"}))},
                    {"startPoint", pt(0, 300)},
                    {"endPoint", pt(5000, 300)}})});
  Value lane = object("lane");
  frames(1);
  Table* cars = lane["vehicles"].asTable();
  ASSERT_EQ(cars->length(), 1u);
  Value car = cars->rawget(Value(1));
  EXPECT_EQ(car["speed"].asNumber(), 0.5);
  for (int i = 1; i <= 26; ++i) {
    frames(1);
    // Still below 1 after 25 frames (400 ms) and exactly 1 after 26 (416 ms): without this check,
    // reaching top speed earlier would pass too.
    if (i == 25) {
      EXPECT_LT(car["speed"].asNumber(), 1);
    }
  }
  EXPECT_EQ(car["speed"].asNumber(), 1);
}

TEST_F(ShopFloorProps, PigeonSnapsOntoItsTargetWithinThreeSteps) {
  withObjects({obj({{"class", "Pigeon"}, {"name", "p"}, {"x", 0}, {"y", 0}})});
  Value p = object("p");
  invoke(p, "setTarget", pt(100, 0));
  EXPECT_EQ(p["flyAnimation"], Value("fly_right"));
  frames(1);  // 16 px flown, 84 left
  EXPECT_FALSE(p["onTarget"].truthy());
  frames(2);  // 48 px flown, 52 left: not yet within 48
  EXPECT_FALSE(p["onTarget"].truthy());
  // The fourth step leaves 36 pixels, within the 48 of three steps, so the pigeon is put at x 100
  // instead of staying at 64.
  frames(1);
  EXPECT_TRUE(p["onTarget"].truthy());
  EXPECT_EQ(p["x"].asNumber(), 100);
}

}  // namespace
}  // namespace lo::test
