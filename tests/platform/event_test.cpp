// The engine's Event: when it starts, how it counts, when it ends and whether it passed, what
// reaches it, and what the event bar and the observer hear.
#include "platform/level/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/level/level.h"
#include "tests/platform/platform_fixture.h"

namespace lo::test {
namespace {

// Runs events inside small levels and compares what three listeners hear. SetUp registers a script
// class whose hooks write to one list, level() builds a level whose observer writes to another,
// and the last test reads the event bar's calls from the call log. Tests drive an event by
// invoking its methods by name, as a script would, and read its state back as table fields. The
// hooks hold a pointer to the fixture, so they may run only while it lives.
class EventTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ClassDef cls = scriptClass("CountingEvent", "Event");
    for (const char* hook :
         {"onEventInitialize", "onEventStart", "onEventTick", "onEventTrigger", "onPassStep",
          "onFailStep", "onRemoveStep", "onSetProgress", "onEventEnded"}) {
      std::string name = hook;
      cls.method(hook, [this, name](Args a) -> Values {
        // a[0] is the event itself, so the text added is the call's first real argument. Ticks
        // stay out, or the list would depend on how many frames ran.
        if (name != "onEventTick") hooks.push_back(name + (a.size() > 1 ? " " + toText(a[1]) : ""));
        if (name == "onEventEnded" && passRestOnEnd) {
          Value self = arg(a, 0);
          // Taken once before the loop, because each passStep raises eventStepsAdded. With 3 steps
          // and one already failed, 3 - 1 leaves 2 to pass.
          double left = self["eventSteps"].asNumber() - self["eventStepsAdded"].asNumber();
          for (double i = 0; i < left; ++i) invoke(self, "passStep");
        }
        return {};
      });
    }
  }

  // A level with the events declared, in order; the shift started unless asked otherwise.
  Ref<Level> level(std::vector<Value> events, bool startShift = true) {
    auto objects = Table::make();
    for (const Value& e : events) objects->push(e);
    LevelObserver observer;
    observer.event = [this](double, const Value& e, const std::string& what) {
      lines.push_back(toText(e["name"]) + " " + what);
    };
    Ref<Level> l = buildLevel(
        record({{"objects", Value(objects)}, {"values", rec({{"levelDuration", 10000}})}}),
        observer);
    if (startShift) l->startShift();
    return l;
  }

  static Value event(const char* name, std::initializer_list<std::pair<Value, Value>> keys = {}) {
    Value decl = rec({{"class", "CountingEvent"}, {"name", name}});
    // Written after the defaults, so a caller's own "class" or "name" would replace them.
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    return decl;
  }

  static Value find(Level& l, const char* name) {
    return first(invoke(Value(&l), "getObject", name));
  }

  // Both lists grow until a test clears them; SetUp leaves them as they are.
  std::vector<std::string> hooks, lines;
  bool passRestOnEnd = false;
};

TEST_F(EventTest, CountsEndsAndDecidesTheOutcomeByTheRule) {
  using Op = std::function<void(Value)>;
  auto pass = [](double n) -> Op { return [n](Value e) { invoke(e, "passStep", n); }; };
  // Leaves the count out on purpose, to check that a missing count means one step.
  Op passOne = [](Value e) { invoke(e, "passStep"); };
  Op failOne = [](Value e) { invoke(e, "failStep"); };
  Op removeOne = [](Value e) { invoke(e, "removeStep"); };
  Op progress = [](Value e) { invoke(e, "setProgress", 1); };
  Op shiftEnd = [](Value) { currentLevel()->finishShift(); };
  struct Case {
    const char* what;
    double steps;
    std::vector<Op> ops;
    double passedCount, added, stepsAfter;
    bool ended, passed;
  };
  // Passed and failed steps both raise the added count, and the event ends once that reaches
  // eventSteps. Removing a step lowers the goal instead: 3 becomes 2, so two passes are enough.
  // With 0 steps no count ends the event, only the shift does. In the last case the counters still
  // move after the end, to 1 passed and 2 added, while the event stays not passed.
  const Case cases[] = {
      {"no count passes one", 3, {passOne}, 1, 1, 3, false, false},
      {"a count of 2", 3, {pass(2)}, 2, 2, 3, false, false},
      {"a progress of 1 counts nothing", 1, {progress}, 0, 0, 1, false, false},
      {"all passed ends passed", 2, {passOne, passOne}, 2, 2, 2, true, true},
      {"one failed ends failed", 2, {passOne, failOne}, 1, 2, 2, true, false},
      {"a removed step leaves the event", 3, {removeOne, passOne, passOne}, 2, 2, 2, true, true},
      {"the shift's end ends it failed", 3, {passOne, shiftEnd}, 1, 1, 3, true, false},
      {"no step: ends with the shift, not passed", 0, {passOne, shiftEnd}, 1, 1, 0, true, false},
      {"counts after the end change the outcome", 1, {failOne, passOne}, 1, 2, 1, true, false},
  };
  for (const Case& c : cases) {
    // Sets the platform up afresh for each case, on top of the call made before the test body, so
    // that no case sees the level of the one before.
    SetUp();
    Ref<Level> l = level({event("e", {{"eventSteps", c.steps}})});
    Value e = find(*l, "e");
    for (const Op& op : c.ops) op(e);
    EXPECT_EQ(e["eventStepsPassed"].asNumber(), c.passedCount) << c.what;
    EXPECT_EQ(e["eventStepsAdded"].asNumber(), c.added) << c.what;
    EXPECT_EQ(e["eventSteps"].asNumber(), c.stepsAfter) << c.what;
    EXPECT_EQ(e["ended"].truthy(), c.ended) << c.what;
    EXPECT_EQ(e["passed"].truthy(), c.passed) << c.what;
  }
}

TEST_F(EventTest, StepsPassedInsideTheEndHookCountForTheOutcome) {
  passRestOnEnd = true;
  Ref<Level> l = level({event("sabotage", {{"eventSteps", 3}})});
  Value e = find(*l, "sabotage");
  invoke(e, "failStep");
  // The shift ends with one step counted, so the end hook passes the other two before the outcome
  // is settled.
  l->finishShift();
  EXPECT_TRUE(e["ended"].truthy());
  EXPECT_EQ(e["eventStepsPassed"].asNumber(), 2);
  EXPECT_FALSE(e["passed"].truthy());  // one step failed
  EXPECT_EQ(lines.back(), "sabotage end failed");

  lines.clear();
  Ref<Level> l2 = level({event("calm", {{"eventSteps", 3}})});
  // No step was counted before the shift ended, yet the event passes, since the hook fills in all
  // three. The order of the lines shows that the outcome is reported after the hook's own steps.
  l2->finishShift();
  EXPECT_TRUE(find(*l2, "calm")["passed"].truthy());
  EXPECT_EQ(lines, (std::vector<std::string>{"calm start", "calm pass", "calm pass", "calm pass",
                                             "calm end passed"}));
}

TEST_F(EventTest, OnlyARunningEventHearsTicksAndHappenings) {
  Ref<Level> l = level({event("auto"), event("waiting", {{"shouldAutoStart", false}})}, false);
  Value waiting = find(*l, "waiting");
  // Both events are initialised while the level is built; neither has started, as the shift has
  // not.
  EXPECT_EQ(hooks, (std::vector<std::string>{"onEventInitialize", "onEventInitialize"}));
  l->startShift();
  EXPECT_EQ(first(invoke(Value(l), "getObject", "auto"))["isRunning"], Value(true));
  EXPECT_EQ(waiting["isRunning"], Value(false));
  hooks.clear();
  Value em = global("eventManager");
  invoke(em, "eventTrigger", "PickupFeather");
  EXPECT_EQ(hooks, (std::vector<std::string>{"onEventTrigger PickupFeather"}));
  invoke(waiting, "start");
  invoke(waiting, "start");  // once only
  hooks.clear();
  // Both events run by now, so the happening is heard twice. The 7 does not show, as the hook list
  // keeps only the first argument.
  invoke(em, "eventTrigger", "DirtyStation", 7);
  EXPECT_EQ(hooks, (std::vector<std::string>{"onEventTrigger DirtyStation",
                                             "onEventTrigger DirtyStation"}));
  // the level's event is the one that started first; ended events hear nothing
  EXPECT_EQ((*l)["event"], first(invoke(Value(l), "getObject", "auto")));
  // Ends both events; the clear after it drops their end hooks, so that anything heard later would
  // stand out.
  l->finishShift();
  hooks.clear();
  invoke(em, "eventTrigger", "CleanStation");
  mainLoop().tick(16);
  invoke(waiting, "start");
  EXPECT_TRUE(hooks.empty());
}

TEST_F(EventTest, KeepsAProgressAsGivenAndTellsTheBar) {
  // Cleared before the level is built, since building it already sends the bar its onSetupEvent.
  callLog().clear();
  Ref<Level> l = level({event("e", {{"eventSteps", 2}})});
  Value e = find(*l, "e");
  // Values above 1 and below 0 show that the progress is not clamped.
  for (double f : {1.5, -0.25}) {
    invoke(e, "setProgress", f);
    EXPECT_EQ(e["progress"].asNumber(), f);
  }
  // The second pass meets the goal of 2, so the end follows it without a call of its own.
  invoke(e, "passStep");
  invoke(e, "passStep");
  std::vector<std::string> bar;
  for (const EngineCall& c : callLog().recent())
    if (c.service == "eventBar")
      bar.push_back(c.name + (c.args.size() > 1 ? " " + toText(c.args[1]) : ""));
  EXPECT_EQ(bar, (std::vector<std::string>{"onSetupEvent", "onEventStart", "onProgressChanged 1.5",
                                           "onProgressChanged -0.25", "onPassStep 1",
                                           "onPassStep 1", "onEventEnd true"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"e start", "e progress 1.5", "e progress -0.25",
                                             "e pass", "e pass", "e end passed"}));
}

}  // namespace
}  // namespace lo::test
