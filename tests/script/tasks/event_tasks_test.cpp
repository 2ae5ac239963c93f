// The event step tasks over the running scripted event: the attention bar's clock, its answer by
// a click and work, the click request's counts, and the pass, fail and start-event tasks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/tasks/task_system.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

class EventTasks : public EventFixture {
 protected:
  // Gives the two animations the tasks below name a length of 300 ms each, short enough to end
  // while a worker is still walking.
  void SetUp() override {
    EventFixture::SetUp();
    waitAnimations({{"yes", 300}, {"no", 300}});
  }

  // The desk is declared without clickable and the bell with it, so the tests can tell whether a
  // task gives back what it found. Without an event, ActiveEvent is cleared, although "story"
  // itself is still in the level.
  void level(bool withEvent) {
    build({declare("TorCharacter", "lorisa", 600, 600),
           declare("Object", "desk", 1400, 500,
                   {{"workDuration", 400}, {"workPos", pointValue(1400, 550)}}),
           declare("Object", "bell", 1200, 500, {{"clickable", true}}),
           declare("Event", "story", 0, 0, {{"eventSteps", 10}}),
           declare("Event", "later", 0, 0, {{"eventSteps", 1}, {"shouldAutoStart", false}})});
    setGlobal("ActiveEvent", withEvent ? get("story") : Value());
  }

  // The task, started on the frame after it was added.
  static Value add(std::initializer_list<std::pair<Value, Value>> fields) {
    Ref<Table> r = Table::make();
    for (const auto& [k, v] : fields) r->rawset(k, v);
    Value task = first(invoke(global("taskSystem"), "addTask", Value(r)));
    // One tick, so that callers can look at what the task set up when it started.
    mainLoop().tick(16);
    return task;
  }
  static bool running(const Value& task) { return asTask(task)->running(); }
  static double passed() { return get0("story")["eventStepsPassed"].asNumber(0); }
  // Counts passed and failed steps together: one pass and one fail give 2 here and 1 in passed().
  // A count of 0 therefore shows that neither happened.
  static double counted() { return get0("story")["eventStepsAdded"].asNumber(0); }
  static Value get0(const char* name) {
    return first(invoke(global("level"), "getSpriteExt", name));
  }
  // The bar's scale is the share of time left, from 1 down to 0. The -1 for a missing balloon or
  // bar lies outside that range, so it can't be taken for a bar that has run out.
  static double timeBar(const Value& task) {
    GameNode* balloon = asNode(task["orderBalloon"]);
    GameNode* bar = balloon ? balloon->findChild("timeBar") : nullptr;
    return bar ? bar->scaleX : -1;
  }
};

TEST_F(EventTasks, TheAttentionBarRunsDownFreezesAtTheClickAndPassesWhenTheWorkStarts) {
  level(true);
  std::vector<std::string> started;
  taskSystem()->observer.animationStarted = [&](TasksAnimation& a, double) {
    started.push_back(toText(a.get(Value("id"))));
  };
  Value desk = get("desk");
  Value task = add({{"class", "AttentionBarTask"},
                    {"actor", desk},
                    {"attentionBarTime", 12000},
                    {"showGreenRect", true},
                    {"onPassedAnimation", "yes"}});
  EXPECT_TRUE(asNode(desk)->clickable);
  EXPECT_EQ(desk["overhead"], task["orderBalloon"]);
  run(5000);
  // 5000 of 12000 ms are gone, so 7000 / 12000, about 0.58, is left.
  EXPECT_NEAR(timeBar(task), 7.0 / 12, 0.01);
  clickOn(desk);
  // The click stops the clock and takes the clickability away at once, but the step passes only
  // when the worker arrives and starts. The bar must therefore read the same 100 ms later.
  double frozen = timeBar(task);
  EXPECT_FALSE(asNode(desk)->clickable);
  EXPECT_TRUE(task["playingAnimation"].truthy());
  EXPECT_EQ(passed(), 0);  // not at the click
  run(100);
  EXPECT_EQ(timeBar(task), frozen);
  ASSERT_TRUE(runUntil([&] { return !running(task); }, 3000));
  EXPECT_EQ(passed(), 1);
  // The passed animation played at the click, and again at the work's start, the first one
  // having ended during the walk.
  mainLoop().tick(16);
  EXPECT_EQ(started, (std::vector<std::string>{"yes", "yes"}));
  EXPECT_TRUE(desk["beingWorkedOnBy"].isTable());  // the work was accepted
  EXPECT_FALSE(asNode(task["orderBalloon"])->visible);
  // Given back: not clickable, as before the bar.
  ASSERT_TRUE(runUntil([&] { return desk["beingWorkedOnBy"].isNil(); }, 1000));
  EXPECT_FALSE(asNode(desk)->clickable);
  // The raw entry is compared with the class's own function, which shows that the task's handler
  // is no longer in the way.
  EXPECT_TRUE(desk.asTable()->rawget(Value("onClick")) ==
              Value(getClass("Object"))[Value("onClick")]);
}

TEST_F(EventTasks, AnAttentionBarLeftAloneFailsNoStepAndPlaysItsFailure) {
  level(true);
  std::vector<std::string> started;
  taskSystem()->observer.animationStarted = [&](TasksAnimation& a, double) {
    started.push_back(toText(a.get(Value("id"))));
  };
  Value bell = get("bell");
  Value task = add({{"class", "AttentionBarTask"},
                    {"actor", bell},
                    {"attentionBarTime", 1000},
                    {"onFailedAnimation", "no"}});
  // The time of 1000 ms has to run out by itself within 1100.
  ASSERT_TRUE(runUntil([&] { return !running(task); }, 1100));
  mainLoop().tick(16);
  EXPECT_EQ(started, (std::vector<std::string>{"no"}));
  EXPECT_EQ(counted(), 0);
  EXPECT_TRUE(asNode(bell)->clickable);  // it was clickable before
}

TEST_F(EventTasks, WithoutATimeTheAttentionBarOnlyWaitsForItsAnswer) {
  struct Case {
    // With clickWorks the click alone ends the task; without it the task runs on until the worker
    // starts, which is what workFollows expects right after the click.
    bool clickWorks;
    bool workFollows;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    SetUp();
    level(true);
    Value desk = get("desk");
    Value task = add({{"class", "AttentionBarTask"},
                      {"actor", desk},
                      {"onClickEventWorks", c.clickWorks},
                      {"onPassedAnimation", "yes"}});
    EXPECT_TRUE(task["onlyFinishOnClick"].truthy());
    // Far longer than the timed bars in the other tests, to show that no hidden time limit ends
    // this one.
    run(20000);
    EXPECT_TRUE(running(task));
    clickOn(desk);
    EXPECT_EQ(running(task), c.workFollows) << c.clickWorks;
    ASSERT_TRUE(runUntil([&] { return !running(task); }, 3000));
    EXPECT_EQ(counted(), 0);
    EXPECT_TRUE(desk["beingWorkedOnBy"].isNil());  // the work start was not accepted
  }
}

TEST_F(EventTasks, TheClickRequestCountsFromOneOrFromTheEventsProgress) {
  // Without an event the tenth click ends the request. With one, whose eventSteps is 10, ten
  // clicks bring the progress to 1 and the eleventh ends it. The loop below stops one click short
  // of that number.
  struct Case {
    bool withEvent;
    int clicksToComplete;
  } cases[] = {{false, 10}, {true, 11}};
  for (const Case& c : cases) {
    SetUp();
    level(c.withEvent);
    Value bell = get("bell");
    Value task = add({{"class", "ClickTask"},
                      {"name", "ring"},
                      {"requestObjectsIDs", names({"bell"})},
                      {"timeToClick", 60000}});
    // The 60000 ms given above keep time from ending the request, so only the clicks can.
    EXPECT_TRUE(bell["overhead"].isTable());
    for (int i = 1; i < c.clicksToComplete; ++i) clickOn(bell);
    mainLoop().tick(16);
    EXPECT_TRUE(running(task)) << c.withEvent;
    if (c.withEvent) {
      EXPECT_NEAR(get("story")["progress"].asNumber(), 1, 1e-9);
    }
    clickOn(bell);
    EXPECT_FALSE(running(task)) << c.withEvent;
    // Completing the request passes a step only if an event is running.
    EXPECT_EQ(passed(), c.withEvent ? 1 : 0);
    EXPECT_TRUE(bell["overhead"].isNil());
  }
}

TEST_F(EventTasks, AClickRequestOutOfTimeEndsQuietlyAndGivesTheClicksBack) {
  level(true);
  Value bell = get("bell"), desk = get("desk");
  // The unknown "ghost" is reported and left out, and the objects on both sides of it still take
  // part. No timeToClick is given, so the request runs on its default time, which ends within the
  // 3100 ms waited below.
  Value task = add({{"class", "ClickTask"},
                    {"name", "ring"},
                    {"requestObjectsIDs", names({"bell", "ghost", "desk"})}});
  EXPECT_EQ(
      rt().assertions,
      (std::vector<std::string>{
          "request object ghost could not be found in the level for function event 'ring'."}));
  EXPECT_TRUE(asNode(desk)->clickable);
  // One click is too few to complete the request, so what ends it is the time, and no step is
  // counted.
  clickOn(bell);
  ASSERT_TRUE(runUntil([&] { return !running(task); }, 3100));
  EXPECT_EQ(counted(), 0);
  // Each object returns to its own earlier state: the bell stays clickable, the desk does not.
  EXPECT_TRUE(asNode(bell)->clickable);
  EXPECT_FALSE(asNode(desk)->clickable);
  EXPECT_TRUE(desk["overhead"].isNil());
  EXPECT_TRUE(bell.asTable()->rawget(Value("onClick")) ==
              Value(getClass("Object"))[Value("onClick")]);
}

TEST_F(EventTasks, StepTasksActOnTheRunningEventAndStartEventStartsOneByName) {
  level(false);
  add({{"class", "EventPassStep"}});
  EXPECT_EQ(counted(), 0);  // no running scripted event: nothing changes
  setGlobal("ActiveEvent", get("story"));
  add({{"class", "EventPassStep"}});
  add({{"class", "EventFailStep"}});
  EXPECT_EQ(passed(), 1);
  EXPECT_EQ(counted(), 2);
  // "later" is declared with shouldAutoStart false, so hasStarted can only come from this task. An
  // unknown ID, tried next, is reported by an assertion.
  Value start = add({{"class", "StartEventTask"}, {"eventID", "later"}});
  EXPECT_EQ(start["skippable"], Value(false));
  EXPECT_EQ(get("later")["hasStarted"], Value(true));
  add({{"class", "StartEventTask"}, {"eventID", "nowhere"}});
  EXPECT_EQ(rt().assertions,
            (std::vector<std::string>{"Event with ID 'nowhere' could not be found."}));
}

}  // namespace
}  // namespace lo::test
