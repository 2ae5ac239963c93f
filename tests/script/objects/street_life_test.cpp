// Vehicles and pigeons over fixed numbers of 16 ms frames, with a scripted random source that
// answers each draw's lower bound unless a test queues answers.
#include <deque>
#include <string>
#include <vector>

#include "platform/level_node.h"
#include "platform/main_loop.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

class StreetLife : public LevelTest {
 protected:
  // math.Random answers each draw's lower bound, except a coin flip (0 to 1), which takes the
  // next of `coins` while there are any.
  void SetUp() override {
    LevelTest::SetUp();
    global("math").asTable()->rawset(
        Value("Random"), fn([this](Args a) -> Values {
          if (arg(a, 0) == Value(0) && arg(a, 1) == Value(1) && !coins.empty()) {
            double c = coins.front();
            coins.pop_front();
            return {c};
          }
          return {arg(a, 0)};
        }));
  }
  std::deque<double> coins;
  Ref<Level> withObjects(std::initializer_list<Value> objects, double duration = 60000) {
    Ref<Table> desc = baseDesc();
    desc->rawget(Value("values")).asTable()->rawset(Value("levelDuration"), duration);
    desc->rawset(Value("objects"), Value(list(objects)));
    return build(desc);
  }
  static Value object(const char* name) {
    return first(invoke(global("level"), "getSpriteExt", name));
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) mainLoop().tick(16);
  }
  static Value pt(double x, double y) { return rec({{"x", x}, {"y", y}}); }
  static double front(const Value& car) { return car["x"].asNumber() + car["frontX"].asNumber(); }
  static double back(const Value& car) { return car["x"].asNumber() + car["backX"].asNumber(); }
  static Value car(const Value& lane, size_t i) { return lane["vehicles"][double(i)]; }
  static size_t cars(const Value& lane) { return lane["vehicles"].asTable()->length(); }
};

class Traffic : public StreetLife {
 protected:
  // A lane from x 0 to 6000 of cars 100 wide, anchored at their centre (front and back 50 away).
  Value lane() {
    globalTable("prefabs").rawset(
        Value("car"),
        obj({{"class", "Sprite"}, {"width", 100}, {"height", 50}, {"anchor", "center"}}));
    withObjects({obj({{"class", "VehicleSpawner"},
                      {"name", "lane"},
                      {"vehicleIDs", Value(list({"car"}))},
                      {"startPoint", pt(0, 300)},
                      {"endPoint", pt(6000, 300)}})});
    return object("lane");
  }
};

TEST_F(Traffic, AFollowerBrakesWithinTheStopDistanceAndPullsUpBeyondIt) {
  Value l = lane();
  frames(1);
  ASSERT_EQ(cars(l), 1u);
  EXPECT_EQ(front(car(l, 1)), 50);
  EXPECT_EQ(car(l, 1)["frontX"].asNumber(), 50);
  EXPECT_EQ(car(l, 1)["backX"].asNumber(), -50);
  // The second car comes once the first one's back is 300 past the start (the random gap is 0).
  int waited = 0;
  while (cars(l) < 2 && waited < 200) frames(1), ++waited;
  ASSERT_EQ(cars(l), 2u);
  // It was spawned before this frame's move: the back had passed 300 then, not a frame earlier.
  double step = car(l, 1)["speed"].asNumber() * 16;
  EXPECT_GE(back(car(l, 1)) - step, 300);
  EXPECT_LT(back(car(l, 1)) - 2 * step, 300);
  // The leader halts further on; each frame the follower brakes by 6 % within 300 pixels of its
  // back and otherwise gains 0.005 and 2 %, up to 1.
  invoke(l, "StopVehicles", pt(3000, 300));
  EXPECT_FALSE(l["spawning"].truthy());
  Value leader = car(l, 1), follower = car(l, 2);
  ASSERT_TRUE(leader["stopLocation"].isTable());
  EXPECT_TRUE(follower["stopLocation"].isNil());
  int braked = 0, pulled = 0;
  for (int i = 0; i < 600; ++i) {
    double speed = follower["speed"].asNumber(), at = front(follower);
    frames(1);
    double gap = back(leader) - at;
    double expected = gap <= 300 ? speed * 0.94 : std::min((speed + 0.005) * 1.02, 1.0);
    ASSERT_NEAR(follower["speed"].asNumber(), expected, 1e-12) << i;
    (gap <= 300 ? braked : pulled) += 1;
  }
  EXPECT_GT(braked, 100);
  EXPECT_GT(pulled, 10);
  // The leader came to rest some 50 pixels before the stop line, the follower behind it.
  EXPECT_LT(leader["speed"].asNumber(), 1e-6);
  EXPECT_GT(front(leader), 2930);
  EXPECT_LT(front(leader), 2970);
  EXPECT_LT(front(follower), back(leader));
  EXPECT_EQ(cars(l), 2u);
  // Let go: both pull up and new cars come with the usual gap.
  invoke(l, "ContinueVehicles");
  EXPECT_TRUE(leader["stopLocation"].isNil());
  double before = leader["x"].asNumber();
  frames(1);
  EXPECT_GT(leader["x"].asNumber(), before);
  frames(400);
  EXPECT_GT(cars(l), 2u);
  EXPECT_GE(back(car(l, cars(l) - 1)), 300);
}

TEST_F(Traffic, AStopLineTooCloseToEveryCarHaltsNone) {
  Value l = lane();
  frames(400);  // two or more cars on the lane, the first far down it
  ASSERT_GE(cars(l), 2u);
  double stop = front(car(l, cars(l))) + 299;  // every car within 300 of it, or past it
  invoke(l, "StopVehicles", pt(stop, 300));
  EXPECT_FALSE(l["spawning"].truthy());
  for (size_t i = 1; i <= cars(l); ++i) EXPECT_TRUE(car(l, i)["stopLocation"].isNil()) << i;
  size_t n = cars(l);
  frames(100);
  EXPECT_LE(cars(l), n);
  // Driving on, every car leaves past the end, and nothing new comes.
  frames(600);
  EXPECT_EQ(cars(l), 0u);
}

TEST_F(Traffic, AWheelTurnsWithItsSidewaysMovement) {
  withObjects({obj({{"class", "Sprite"},
                    {"name", "body"},
                    {"x", 500},
                    {"y", 300},
                    {"children", Value(list({obj({{"class", "Wheel"}, {"name", "wheel"}})}))}})});
  Value body = object("body");
  Value wheel = first(invoke(body, "findChild", "wheel"));
  ASSERT_TRUE(wheel.isTable());
  frames(1);
  body.asTable()->set(Value("x"), 490);
  frames(1);
  EXPECT_EQ(wheel["rotation"].asNumber(), -10);
  frames(1);
  EXPECT_EQ(wheel["rotation"].asNumber(), -10);
}

class Pigeons : public StreetLife {
 protected:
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
