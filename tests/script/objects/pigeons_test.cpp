// Pigeons and their spawner over fixed numbers of 16 ms frames, every random draw at its lower
// bound but the coin flips a test queues.
#include <string>
#include <vector>

#include "platform/core/node_walk.h"
#include "tests/script/objects/props_fixture.h"

namespace lo::test {
namespace {

class Pigeons : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    drawLowerBounds();
  }
  // Two groups of one pigeon each, landing 200 pixels below where they start.
  Value spawner() {
    withObjects({obj({{"class", "PigeonSpawner"},
                      {"name", "pigeons"},
                      {"group1Start", Value(list({pt(100, 0)}))},
                      {"group1End", Value(list({pt(100, 200)}))},
                      {"group2Start", Value(list({pt(400, 0)}))},
                      {"group2End", Value(list({pt(400, 200)}))}})});
    Value s = object("pigeons");
    level = global("level");
    return s;
  }
  static Value pigeon(const Value& s, int group) {
    return s["pigeonsGroup" + std::to_string(group)][1];
  }
  // Frames until the spawner's group has its pigeon; -1 after 10 s.
  static int untilSpawned(const Value& s, int group) {
    for (int i = 0; i < 625; ++i) {
      if (pigeon(s, group).isTable()) return i;
      frames(1);
    }
    return -1;
  }
  Value level;
};

TEST_F(Pigeons, TheFirstPigeonComesAfter2001MsOutOfStoryMode) {
  Value s = spawner();
  EXPECT_EQ(level["pigeonSpawner"], s);
  EXPECT_EQ(s["spawnTimer"], Value(2001));
  level.asTable()->set(Value("inStoryMode"), true);
  frames(200);
  EXPECT_TRUE(pigeon(s, 1).isNil());
  level.asTable()->set(Value("inStoryMode"), false);
  EXPECT_EQ(untilSpawned(s, 1), 126);  // 2001 ms in 16 ms frames
  Value p = pigeon(s, 1);
  EXPECT_EQ(p["flyAnimation"], Value("fly_down"));
  EXPECT_EQ(p["spawnPos"]["y"].asNumber(), 0);
  EXPECT_FALSE(p["onTarget"].truthy());
  // Group 1 is used up: when the next timer has run out, the coin's 0s spawn nothing and leave
  // it run out, and the first 1 brings group 2's pigeon.
  coins = {0, 0, 1};
  EXPECT_EQ(untilSpawned(s, 2), 126 + 2);
}

TEST_F(Pigeons, AScaredGroupFliesHomeAndTheOtherKeepsPecking) {
  Value s = spawner();
  level.asTable()->set(Value("inStoryMode"), false);
  ASSERT_GE(untilSpawned(s, 1), 0);
  coins = {1};
  ASSERT_GE(untilSpawned(s, 2), 0);
  Value p1 = pigeon(s, 1), p2 = pigeon(s, 2);
  frames(300);
  ASSERT_TRUE(p1["onTarget"].truthy());
  ASSERT_TRUE(p2["onTarget"].truthy());
  EXPECT_EQ(p2["y"].asNumber(), 200);
  invoke(s, "scarePigeonGroup", 2);
  EXPECT_TRUE(p2["scared"].truthy());
  EXPECT_FALSE(p1["scared"].truthy());
  frames(1);  // the scare's wait is the draw's lower bound, 0
  EXPECT_EQ(p2["flyAnimation"], Value("fly_up"));
  frames(300);
  EXPECT_TRUE(isObsolete(p2.asTable()));
  EXPECT_FALSE(isObsolete(p1.asTable()));
  EXPECT_EQ(p1["y"].asNumber(), 200);
  // Every point is used: nobody replaces the scared pigeon.
  frames(600);
  EXPECT_EQ(pigeon(s, 2), p2);
  EXPECT_EQ(s["group2SpawnIndex"], Value(2));
  invoke(s, "scarePigeonGroup", 2);  // a group already gone: nothing
}

TEST_F(Pigeons, APigeonScaredInFlightVanishesOnLanding) {
  Value s = spawner();
  level.asTable()->set(Value("inStoryMode"), false);
  ASSERT_GE(untilSpawned(s, 1), 0);
  Value p = pigeon(s, 1);
  frames(2);
  invoke(s, "scarePigeonGroup", 1);
  int flown = 0;
  while (!isObsolete(p.asTable()) && flown < 100) frames(1), ++flown;
  EXPECT_LT(flown, 100);
  EXPECT_EQ(p["y"].asNumber(), 200);  // gone where it landed, not back at its start
}

TEST_F(Pigeons, ALandedPigeonsRandomActions) {
  withObjects({obj({{"class", "Pigeon"}, {"name", "p"}, {"x", 0}, {"y", 0}})});
  Value p = object("p");
  EXPECT_EQ(p["randomTimer"], Value(1000));
  struct Case {
    double r;
    const char* animation;
    double cycles, frameTime;
    bool flipped;
  };
  p.asTable()->set(Value("flipHorizontal"), true);
  const Case cases[] = {{0, "eat_right", 2, 150, false},   {1, "eat_up", 2, 150, false},
                        {3, "eat_right", 2, 150, true},    {2, "eat_down", 2, 150, true},
                        {4, "idle_right", -1, 500, false}, {5, "idle_up", -1, 500, false},
                        {7, "idle_right", -1, 500, true},  {6, "idle", -1, 500, true}};
  for (const Case& c : cases) {
    scriptRandom({c.r});
    invoke(p, "performRandomAction");
    EXPECT_EQ(first(invoke(p, "getAnimation")), Value(c.animation)) << c.r;
    EXPECT_EQ(p["currentCycles"].asNumber(), c.cycles) << c.r;
    EXPECT_EQ(p["animationFrameTime"].asNumber(), c.frameTime) << c.r;
    EXPECT_EQ(p["flipHorizontal"].truthy(), c.flipped) << c.r;
    EXPECT_EQ(p["randomTimer"], Value(2000)) << c.r;
  }
}

}  // namespace
}  // namespace lo::test
