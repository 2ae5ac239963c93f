// The revolving door behind an area trigger and the escalator's rides and steps, with walkers in
// 16 ms frames.
#include <string>
#include <vector>

#include "platform/core/audio.h"
#include "platform/level/character.h"
#include "tests/script/objects/props_fixture.h"

namespace lo::test {
namespace {

constexpr const char* kDoorSound = "sound/crv4/story/revolving_doors";

class EscalatorDoor : public PropsTest {
 protected:
  static void walk(const Value& c, double x, double y) {
    addActorTask(c, rec({{"class", "WalkToTask"}, {"target", pt(x, y)}}));
  }
  // Frames until the character stands at x; -1 after 20 s.
  static int until(const Value& c, double x) {
    for (int i = 0; i < 1250; ++i) {
      if (c["x"].asNumber() == x) return i;
      frames(1);
    }
    return -1;
  }
  // The door in a 100 x 200 area from (300, 400); walkers at y 500 cross it.
  static std::vector<Value> doorway() {
    return {obj({{"class", "TriggerObject"},
                 {"name", "doorArea"},
                 {"x", 300},
                 {"y", 400},
                 {"width", 100},
                 {"height", 200},
                 {"anchor", "topLeft"},
                 {"objectToTrigger1", "door"}}),
            obj({{"class", "RevolvingDoor"},
                 {"name", "door"},
                 {"x", 350},
                 {"y", 300},
                 {"defaultAnimation", "revolve"},
                 {"revolvingFrameTime", 120}})};
  }
  static size_t turns() { return audio().sampleCounts[kDoorSound]; }
};

TEST_F(EscalatorDoor, AWalkerPassesTheDoorWithoutWaitAndItTurnsOncePerOccupation) {
  std::vector<Value> objects = doorway();
  objects.push_back(walker("a", 100, 500));
  objects.push_back(walker("b", 100, 500));
  withObjects(objects);
  Value door = object("door"), a = object("a"), b = object("b");
  EXPECT_FALSE(door["clickable"].truthy());
  EXPECT_FALSE(door["doHighlight"].truthy());
  Value anim = door["defaultAnim"];
  EXPECT_EQ(anim["cycles"], Value(1));
  EXPECT_EQ(anim["holdFirstFrameTime"], Value(-120));
  EXPECT_EQ(anim["whenFinished"], Value("rewind"));
  // a walks 600 pixels at 200 per second through the door: 3000 ms, as without it.
  walk(a, 700, 500);
  int frames1 = until(a, 700);
  EXPECT_NEAR(frames1 * 16, 3000, 16);
  EXPECT_EQ(a["y"].asNumber(), 500);
  EXPECT_EQ(turns(), 1u);
  EXPECT_EQ(first(invoke(door, "getAnimation")), Value("revolve"));
  EXPECT_EQ(door["currentCycles"], Value(1));
  // b enters, then a comes back while b still stands inside: no second turn.
  walk(b, 350, 500);
  ASSERT_GE(until(b, 350), 0);
  EXPECT_EQ(turns(), 2u);
  walk(a, 100, 500);
  ASSERT_GE(until(a, 100), 0);
  EXPECT_EQ(turns(), 2u);
  // Once the area is empty, the next entry turns it again.
  walk(b, 700, 500);
  ASSERT_GE(until(b, 700), 0);
  walk(b, 100, 500);
  ASSERT_GE(until(b, 100), 0);
  EXPECT_EQ(turns(), 3u);
}

TEST_F(EscalatorDoor, TheDoorTurnsOnlyOnTheFirstEnterTriggerAndAClick) {
  withObjects(doorway());
  Value door = object("door");
  for (const char* type :
       {"trigger_onEnter", "trigger_onLeave", "trigger_onLastLeave", "door_onFirstEnter", "object"})
    invoke(door, "handleTrigger", type, rec({}));
  EXPECT_EQ(turns(), 0u);
  invoke(door, "handleTrigger", "trigger_onFirstEnter", rec({}));
  EXPECT_EQ(turns(), 1u);
  invoke(door, "onClick");
  EXPECT_EQ(turns(), 2u);
}

TEST_F(EscalatorDoor, TwoRidesEndingInOneFrameBothComplete) {
  std::vector<Value> objects = {
      obj({{"class", "Escalator"},
           {"name", "esc"},
           {"jump1", pt(100, 500)},
           {"jump2", pt(400, 200)},
           {"speed", 150},
           {"escalatorAnimation", "ride"}}),
      obj({{"class", "Sprite"}, {"name", "escStep1"}, {"x", 150}, {"y", 450}, {"width", 20}}),
      obj({{"class", "Sprite"}, {"name", "escStep2"}, {"x", 170}, {"y", 430}, {"width", 20}}),
      obj({{"class", "Sprite"}, {"name", "escStep3"}, {"x", 90}, {"y", 520}, {"width", 20}}),
      walker("a", 100, 500),
      walker("b", 100, 500)};
  withObjects(objects);
  Value esc = object("esc"), a = object("a"), b = object("b");
  EXPECT_EQ(esc["objects"]["steps"].asTable()->length(), 3u);
  EXPECT_EQ(esc["stepWidth"], Value(20));
  for (const Value& c : {a, b}) invoke(esc, "onJumpActivate", rec({}), 1, c);
  frames(1);  // the rides start
  EXPECT_EQ(first(invoke(a, "getAnimation")), Value("ride"));
  EXPECT_EQ(a["currentCycles"], Value(-1));
  EXPECT_EQ(b["direction"], Value("right"));
  Value step1 = object("escStep1"), step3 = object("escStep3");
  double x1 = step1["x"].asNumber(), y1 = step1["y"].asNumber(), y3 = step3["y"].asNumber();
  frames(1);
  // Steps inside the span move up and to the right; one outside it slides flat.
  EXPECT_GT(step1["x"].asNumber(), x1);
  EXPECT_LT(step1["y"].asNumber(), y1);
  EXPECT_EQ(step3["y"].asNumber(), y3);
  int ride = 1;
  while (esc["activeJumps"].asTable()->length() == 2 && ride < 400) frames(1), ++ride;
  EXPECT_EQ(ride, 177);
  EXPECT_EQ(esc["activeJumps"].asTable()->length(), 0u);
  for (const Value& c : {a, b}) {
    EXPECT_EQ(c["x"].asNumber(), 400);
    EXPECT_EQ(c["y"].asNumber(), 200);
  }
}

// A walk and a worker's walk to the far end's side both take the ride; a walk that the escalator
// does not shorten goes straight.
TEST_F(EscalatorDoor, WalksAndWorkersBeyondTheFarEndRideTheEscalator) {
  struct Case {
    const char* task;
    double fromX, fromY;
    bool rides;
  };
  for (const Case& c : {Case{"WalkToTask", 60, 540, true}, Case{"WorkTask", 60, 540, true},
                        Case{"WorkTask", 440, 300, false}}) {
    withObjects({obj({{"class", "Escalator"},
                      {"name", "esc"},
                      {"jump1", pt(100, 500)},
                      {"jump2", pt(400, 200)},
                      {"speed", 300}}),
                 obj({{"class", "Object"},
                      {"name", "shelf"},
                      {"x", 450},
                      {"y", 150},
                      {"width", 40},
                      {"height", 40},
                      {"workPos", pt(440, 200)}}),
                 walker("w", c.fromX, c.fromY)});
    Value w = object("w"), esc = object("esc");
    addActorTask(w, std::string(c.task) == "WalkToTask"
                        ? rec({{"class", "WalkToTask"}, {"target", pt(440, 200)}})
                        : rec({{"class", "WorkTask"}, {"target", "shelf"}}));
    bool carried = false;
    for (int i = 0; i < 400; ++i, frames(1))
      carried = carried || esc["activeJumps"].asTable()->length() > 0;
    EXPECT_EQ(carried, c.rides) << c.task << " from " << c.fromX;
    EXPECT_EQ(w["x"].asNumber(), 440) << c.task;
    EXPECT_EQ(w["y"].asNumber(), 200) << c.task;
  }
}

}  // namespace
}  // namespace lo::test
