// PlayAnimationEvent and SequentialEvent: the order of the scripted sequences as steps pass and
// fail, `ActiveEvent`, the end's sequence, and events run one after another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tasks/task_system.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

class ScriptedEvents : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    waitAnimations({{"s1", 500}, {"s2", 500}, {"s3", 500}, {"win", 300}, {"lose", 300}});
    taskSystem()->observer.animationStarted = [this](TasksAnimation& a, double) {
      started.push_back(toText(a.get(Value("id"))));
    };
  }

  static Value scripted(const char* name, double steps,
                        std::initializer_list<std::pair<Value, Value>> keys = {}) {
    return declare("PlayAnimationEvent", name, 0, 0,
                   {{"StartAnimationIDs", names({"s1", "s2", "s3"})},
                    {"SuccessAnimationID", "win"},
                    {"FailAnimationID", "lose"},
                    {"requestInterval", 1000},
                    {"eventSteps", steps}});
  }

  bool waitFor(size_t count) {
    return runUntil([&] { return started.size() >= count; }, 5000);
  }
  static bool idle(const Value& e) {
    return runUntil([&] { return !e["playingAnim"].truthy(); }, 5000);
  }

  std::vector<std::string> started;
};

TEST_F(ScriptedEvents, APassMovesOnAndAFailPlaysTheSameSequenceAgain) {
  build({scripted("story", 3)});
  Value e = get("story");
  EXPECT_EQ(global("ActiveEvent"), e);
  run(900);
  EXPECT_TRUE(started.empty());  // the first sequence waits an interval
  ASSERT_TRUE(waitFor(1));
  ASSERT_TRUE(idle(e));
  invoke(global("ActiveEvent"), "passStep");
  ASSERT_TRUE(waitFor(2));
  ASSERT_TRUE(idle(e));
  invoke(global("ActiveEvent"), "failStep");
  ASSERT_TRUE(waitFor(3));
  EXPECT_EQ(started, (std::vector<std::string>{"s1", "s2", "s2"}));
  // The end skips the running sequence, then plays the fail sequence.
  level->finishShift();
  mainLoop().tick(16);  // what is made between frames starts with the next
  EXPECT_EQ(started.back(), "lose");
  EXPECT_TRUE(global("ActiveEvent").isNil());
  EXPECT_EQ(lines.back(), "story end failed");
}

// The level's end waits for the sequence the shift's end started, and one that never ends holds it
// no longer than the limit.
TEST_F(ScriptedEvents, TheLevelEndsOnceTheEndsSequenceHasPlayed) {
  for (double length : {1500.0, -1.0}) {
    waitAnimations({{"s1", 500}, {"lose", length}});
    build({scripted("story", 3)});
    run(100);
    level->finishShift();
    double waited = 0;
    while (!level->levelEnded && waited < 20000) {
      mainLoop().tick(16);
      waited += 16;
    }
    EXPECT_EQ(started.back(), "lose");
    double expected = length > 0 ? length : kEndAnimationWaitLimit;
    EXPECT_GE(waited, expected) << length;
    EXPECT_LE(waited, expected + 64) << length;
  }
}

TEST_F(ScriptedEvents, AfterEverySequencePassedNothingMorePlays) {
  build({scripted("story", 5)});
  Value e = get("story");
  for (size_t i = 1; i <= 3; ++i) {
    ASSERT_TRUE(waitFor(i));
    ASSERT_TRUE(idle(e));
    invoke(e, "passStep");
  }
  run(5000);
  EXPECT_EQ(started, (std::vector<std::string>{"s1", "s2", "s3"}));
  invoke(e, "passStep");
  invoke(e, "passStep");
  mainLoop().tick(16);
  EXPECT_EQ(started.back(), "win");
}

TEST_F(ScriptedEvents, TheLastStartedIsActiveAndEitherEndClearsIt) {
  build({scripted("first", 1), scripted("second", 1)});
  EXPECT_EQ(global("ActiveEvent"), get("second"));
  invoke(get("first"), "passStep");
  EXPECT_TRUE(get("first")["ended"].truthy());
  EXPECT_TRUE(global("ActiveEvent").isNil());
}

TEST_F(ScriptedEvents, ASequentialEventRunsItsEventsOneAfterAnother) {
  build({declare("SequentialEvent", "all", 0, 0,
                 {{"eventNames", names({"story", "missing", "free"})}}),
         scripted("story", 3), declare("GamePlayEvents", "free", 0, 0, {{"eventSteps", 0}})});
  Value all = get("all"), story = get("story"), free = get("free");
  EXPECT_EQ(all["eventSteps"], Value(4));  // 3, and 1 for the event without steps
  EXPECT_EQ(story["isRunning"], Value(true));
  EXPECT_EQ(free["hasStarted"], Value(false));
  invoke(story, "passStep");
  EXPECT_EQ(story["idx"], Value(2));  // the sub-event's own hook ran
  EXPECT_EQ(all["eventStepsPassed"], Value(1));
  invoke(story, "setProgress", 0.5);
  EXPECT_EQ(all["progress"], Value(0.5));
  invoke(story, "passStep");
  invoke(story, "passStep");
  EXPECT_TRUE(story["ended"].truthy());
  EXPECT_EQ(free["isRunning"], Value(true));
  EXPECT_FALSE(all["ended"].truthy());
  EXPECT_EQ((*level)["event"], all);  // the bar shows the sequence
  invoke(free, "passStep");
  EXPECT_TRUE(all["ended"].truthy());
  EXPECT_TRUE(all["passed"].truthy());
}

}  // namespace
}  // namespace lo::test
