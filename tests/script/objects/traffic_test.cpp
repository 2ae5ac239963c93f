// Vehicles and wheels over fixed numbers of 16 ms frames, every random draw at its lower bound.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/script/objects/props_fixture.h"

namespace lo::test {
namespace {

class Traffic : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    drawLowerBounds();
  }
  static double front(const Value& car) { return car["x"].asNumber() + car["frontX"].asNumber(); }
  static double back(const Value& car) { return car["x"].asNumber() + car["backX"].asNumber(); }
  static Value car(const Value& lane, size_t i) { return lane["vehicles"][double(i)]; }
  static size_t cars(const Value& lane) { return lane["vehicles"].asTable()->length(); }
  // A lane from x 0 to 6000 of cars 100 wide, anchored at their centre (front and back 50 away).
  Value lane() {
    globalTable("prefabs").rawset(Value("car"), obj({{"class", "Sprite"},
                                                     {"name", "car"},
                                                     {"width", 100},
                                                     {"height", 50},
                                                     {"anchor", "center"}}));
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

// A car halted at a stop line tells the timeline each change once: it comes, brakes, halts, drives
// on when let go, and is gone past the end.
TEST_F(Traffic, AHaltedCarTellsItsStopsOnceEach) {
  Value l = lane();
  std::vector<std::string> told;
  currentLevel()->observer.note = [&](LevelTime, const std::string& what) { told.push_back(what); };
  frames(1);
  invoke(l, "StopVehicles", pt(1000, 300));
  frames(300);
  EXPECT_EQ(told, (std::vector<std::string>{"prop lane vehicle car#1 comes",
                                            "prop lane vehicle car#1 brakes",
                                            "prop lane vehicle car#1 halted"}));
  invoke(l, "ContinueVehicles");
  frames(400);
  auto at = [&](const char* line) { return std::find(told.begin(), told.end(), line); };
  EXPECT_LT(at("prop lane vehicle car#1 drives on"), at("prop lane vehicle car#1 gone"));
  EXPECT_NE(at("prop lane vehicle car#1 gone"), told.end());
  EXPECT_EQ(std::count(told.begin(), told.end(), "prop lane vehicle car#1 drives on"), 1);
}

// A vehicle built as a container takes its front and back from its children's boxes: a body 500
// wide centred 20 ahead of its position, wheels inside it, one child scaled; halted, the queue
// keeps its gaps between the bodies.
TEST_F(Traffic, AContainerVehicleTakesItsEdgesFromItsChildrenAndAHaltedQueueKeepsItsGaps) {
  auto sprite = [](double x, double width) {
    return obj({{"class", "Sprite"}, {"x", x}, {"width", width}});
  };
  // A lamp holder scaled 2 at x 200 with a lamp 40 wide at 20 in its space: 200 to 280.
  Value holder = obj(
      {{"class", "Sprite"}, {"x", 200}, {"scale", 2}, {"children", Value(list({sprite(20, 40)}))}});
  Value truck = obj({{"class", "Sprite"},
                     {"children", Value(list({sprite(20, 500), sprite(-150, 40), holder}))}});
  globalTable("prefabs").rawset(Value("truck"), truck);
  withObjects({obj({{"class", "VehicleSpawner"},
                    {"name", "lane"},
                    {"vehicleIDs", Value(list({"truck"}))},
                    {"startPoint", pt(0, 300)},
                    {"endPoint", pt(6000, 300)}})});
  Value l = object("lane");
  frames(1);
  ASSERT_EQ(cars(l), 1u);
  EXPECT_EQ(car(l, 1)["backX"].asNumber(), -230);
  EXPECT_EQ(car(l, 1)["frontX"].asNumber(), 280);
  for (int i = 0; cars(l) < 3 && i < 3000; ++i) frames(1);
  ASSERT_GE(cars(l), 3u);
  invoke(l, "StopVehicles", pt(4000, 300));
  frames(1500);
  for (size_t i = 2; i <= cars(l); ++i) EXPECT_LT(front(car(l, i)), back(car(l, i - 1))) << i;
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

}  // namespace
}  // namespace lo::test
