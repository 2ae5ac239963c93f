// FixEvent with its fixable objects, and SabotageEvent: steps from fixAmount, repairs by clicks,
// cancelled repairs, swaps and fraction animations; the saboteur's sneak, sabotage and shoo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tasks/task_system.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

// Runs repair and sabotage events with a real heroine, task queue and clock, and checks steps,
// frames and queued tasks. In the repair tests an object breaks after its delay, a click sends the
// heroine to work, and the finished repair raises the object's own count and the event's passed
// steps. In the sabotage tests a character sneaks and then sabotages in a loop, and a click during
// the sneak queues a worker to interrupt it. Animation lengths have to be registered before the
// level is built, since the timing checks rest on them.
class FixEvents : public EventFixture {
 protected:
  Value fixable(const char* name, std::initializer_list<std::pair<Value, Value>> keys,
                const char* cls = "FixableObject") {
    // Four frames make 0 the broken picture and 3 the intact one. The object starts unclickable
    // and takes clicks once it breaks.
    Value decl = declare(cls, name, 400, 400,
                         {{"fixDuration", 3000}, {"clickable", false}, {"frameCount", 4}});
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    return decl;
  }
  Value fix(std::initializer_list<const char*> objects) {
    return declare("FixEvent", "fix", 0, 0, {{"fixObjectNames", names(objects)}});
  }
  // The number is the object's total of repairs, not the repairs from now on, so waiting for a
  // second one takes 2. Returns false if 10000 ms pass first.
  static bool repaired(const Value& obj, double fixes) {
    return runUntil([&] { return obj["fixedAmount"].asNumber() >= fixes; }, 10000);
  }
};

TEST_F(FixEvents, StepsComeFromTheFixAmountsAndEachRepairPassesOne) {
  build({fixable("oven", {{"breakDelay", 2000}}),
         fixable("sink", {{"fixAmount", 3}, {"breakDelay", 500}}),
         fix({"oven", "nothing", "sink"})});
  Value event = get("fix"), oven = get("oven"), sink = get("sink");
  // The oven names no amount and counts 1, the sink counts 3, and the unknown name adds nothing: 1
  // + 3 = 4.
  EXPECT_EQ(event["eventSteps"], Value(4));
  EXPECT_EQ(event["fixObjects"].asTable()->length(), 2u);
  // Just past the sink's delay of 500 ms and well before the oven's 2000.
  run(520);
  EXPECT_TRUE(sink["isBroken"].truthy());
  EXPECT_FALSE(oven["isBroken"].truthy());
  EXPECT_EQ(asNode(sink)->frame, 0);
  clickOn(sink);
  EXPECT_FALSE(asNode(sink)->clickable);
  run(1500);
  // 1500 of 3000 ms is one half. The tolerance of 0.02 is 60 ms of work, so the heroine must start
  // almost at once after the click.
  EXPECT_NEAR(event["progress"].asNumber(), 0.5, 0.02);
  ASSERT_TRUE(repaired(sink, 1));
  EXPECT_EQ(event["eventStepsPassed"], Value(1));
  EXPECT_EQ(asNode(sink)->frame, 3);  // intact
  // Without oneShot it breaks again after its delay and counts every fix.
  ASSERT_TRUE(runUntil([&] { return sink["isBroken"].truthy(); }, 600));
  clickOn(sink);
  ASSERT_TRUE(repaired(sink, 2));
  EXPECT_EQ(event["eventStepsPassed"], Value(2));
}

TEST_F(FixEvents, ALeftRepairKeepsItsProgressUnlessItResets) {
  for (bool reset : {false, true}) {
    SetUp();  // a fresh game: no earlier level under the clicks
    build({fixable("oven", {{"allowCancel", true}, {"resetProgressOnCancel", reset}}),
           fix({"oven"})});
    Value oven = get("oven"), hero = global("hero");
    // Without a breakDelay one frame is enough to break the oven and make it clickable.
    mainLoop().tick(16);
    clickOn(oven);
    // The object's progress is in milliseconds of its 3000, while the event's progress is a
    // fraction from 0 to 1.
    ASSERT_TRUE(runUntil([&] { return oven["progress"].asNumber() >= 2000; }));
    // Any other task given to the heroine makes her leave a repair that allows cancelling; this
    // one only keeps her busy for 100 ms.
    invoke(hero, "addTask", Value(record({{"class", "Task"}, {"duration", 100}})));
    ASSERT_TRUE(runUntil([&] { return asNode(oven)->clickable; }, 200));
    EXPECT_EQ(oven["progress"].asNumber() > 0, !reset) << reset;
    // A repair left at two thirds is no repair: the count stays at 0 in both cases.
    EXPECT_EQ(oven["fixedAmount"], Value(0));
    if (reset) continue;
    double done = oven["progress"].asNumber();
    // Lets the 100 ms task finish first, so that it is not in the queue when the repair is taken
    // up again.
    run(200);
    clickOn(oven);
    // Work time above 0 means that the walk is over and the work task is now first in the queue.
    ASSERT_TRUE(runUntil([&] { return oven["workTime"].asNumber() > 0; }));
    Value task = first(invoke(global("taskSystem"), "getTasksFor", hero))[1];
    // The new task lasts only for the rest: with 2000 ms kept, 1000 remain.
    EXPECT_NEAR(task["duration"].asNumber(), 3000 - done, 1e-9);
  }
}

TEST_F(FixEvents, AOneShotObjectBreaksOnceAndASwapBringsTheNextObjectIn) {
  build({fixable("pipe", {{"oneShot", true}, {"swapObj", "newPipe"}, {"fixDuration", 200}}),
         fixable("newPipe", {{"breakDelay", 1000},
                             {"showOnLevelStart", false},
                             {"visible", false},
                             {"fixDuration", 200}}),
         fix({"pipe", "newPipe"})});
  Value pipe = get("pipe"), next = get("newPipe");
  // Being named as the pipe's swapObj is what puts the new pipe on hold; its own declaration does
  // not ask for it.
  EXPECT_TRUE(next["waitOnSwap"].truthy());
  EXPECT_FALSE(asNode(next)->visible);
  // Twice the new pipe's delay of 1000 ms, so a running clock would have broken it by now.
  run(2000);
  EXPECT_EQ(next["breakTime"], Value(0));  // its clock waits for the swap
  clickOn(pipe);
  ASSERT_TRUE(repaired(pipe, 1));
  EXPECT_FALSE(asNode(pipe)->visible);
  EXPECT_TRUE(asNode(next)->visible);
  EXPECT_FALSE(next["waitOnSwap"].truthy());
  EXPECT_EQ(asNode(pipe)->frame, 3);  // the step past the last frame is clamped
  run(2000);
  EXPECT_TRUE(next["isBroken"].truthy());
  EXPECT_FALSE(pipe["isBroken"].truthy());  // one shot: never again
}

TEST_F(FixEvents, FractionAnimationsStartAtTheirThirdsOfTheFirstRepair) {
  waitAnimations({{"a1", 100}, {"a2", 100}, {"a3", 100}, {"broke", 100}});
  std::vector<std::pair<std::string, double>> started;
  // Set before the build so that the break animation is caught too. The event is looked up when an
  // animation starts, since it does not exist yet at this point.
  taskSystem()->observer.animationStarted = [&](TasksAnimation& a, double) {
    started.emplace_back(toText(a.get(Value("id"))), get("fix")["progress"].asNumber());
  };
  build({fixable("clock",
                 {{"fractionAnimations", names({"a1", "a2", "a3"})}, {"breakAnimation", "broke"}},
                 "FixableObjectAnimated"),
         fix({"clock"})});
  mainLoop().tick(16);
  clickOn(get("clock"));
  ASSERT_TRUE(repaired(get("clock"), 1));
  // The last animation belongs to progress 1, the moment the repair completes, so one more frame
  // is given for it to start.
  mainLoop().tick(16);
  ASSERT_EQ(started.size(), 4u);
  EXPECT_EQ(started[0].first, "broke");
  // Three animations split the 3000 ms at 1000, 2000 and 3000, so the first waits for a third of
  // the work and does not start with it.
  const double thirds[] = {1.0 / 3, 2.0 / 3, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(started[i + 1].first, "a" + std::to_string(i + 1));
    EXPECT_NEAR(started[i + 1].second, thirds[i], 0.02) << i;
  }
}

TEST_F(FixEvents, AMethodReplacedInTheClassIsTheOneTheEngineCalls) {
  build({fixable("oven", {}), fix({"oven"})});
  Table* cls = getClass("FixEvent");
  Value own = cls->rawget(Value("onEventEnded"));
  int calls = 0;
  // The replacement passes the call on to the method it replaces, so the event still ends as usual
  // and "ended" can be checked.
  cls->rawset(Value("onEventEnded"), fn([&calls, own](Args a) -> Values {
                ++calls;
                return own.call(a);
              }));
  level->finishShift();
  // The replacement refers to the local counter, so it must leave the class before this test
  // returns.
  cls->rawset(Value("onEventEnded"), own);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(get("fix")["ended"].truthy());
}

// Sets up a rat that sneaks for 1000 ms and sabotages for 500, with ten steps so that several
// failures fit into one event.
class Sabotage : public EventFixture {
 protected:
  // Tests that call SetUp again for a fresh game get the animation lengths registered again as
  // well.
  void SetUp() override {
    EventFixture::SetUp();
    waitAnimations({{"sneak", 1000}, {"sabotage", 500}});
  }
  Value event(std::initializer_list<std::pair<Value, Value>> keys) {
    Value decl = declare("SabotageEvent", "sabotage", 0, 0,
                         {{"sneakAnimation", "sneak"},
                          {"sabotageAnimation", "sabotage"},
                          {"sabotagingObjectID", "rat"},
                          {"sabotagedProductID", "cakes"},
                          {"sabotagedImage", "broken_cakes"},
                          {"eventSteps", 10}});
    // Written after the defaults, so a nil value takes a default away, as the test without a
    // product does with sabotagedProductID.
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    build({declare("TorCharacter", "rat", 700, 500),
           declare("IngredientButton", "cakes", 900, 900,
                   {{"ingredientName", "#c1"}, {"image", "cakes"}, {"clickable", true}}),
           decl});
    return get("sabotage");
  }
  static double failed(const Value& e) {
    return e["eventStepsAdded"].asNumber() - e["eventStepsPassed"].asNumber();
  }
};

TEST_F(Sabotage, EachSabotageFailsAStepAndPutsTheSourceOutOfUse) {
  Value e = event({});
  Value rat = get("rat"), cakes = get("cakes");
  EXPECT_TRUE(asNode(rat)->clickable);  // sneaking
  ASSERT_TRUE(runUntil([&] { return !asNode(rat)->clickable; }, 1100));
  clickOn(rat);  // sabotaging: not clickable, nothing happens
  EXPECT_EQ(first(invoke(global("taskSystem"), "getTasksFor", global("hero"))).asTable()->length(),
            0u);
  ASSERT_TRUE(runUntil([&] { return failed(e) == 1; }, 600));
  EXPECT_FALSE(asNode(cakes)->clickable);
  EXPECT_EQ(asNode(cakes)->image, "broken_cakes");
  // The source is out of use for about 5000 ms, counted from the first sabotage: still closed
  // after 4900 and open by 5100.
  run(4900);
  EXPECT_FALSE(asNode(cakes)->clickable);
  ASSERT_TRUE(runUntil([&] { return asNode(cakes)->clickable; }, 200));
  // A second sabotage came while it was out of use: its own image still comes back.
  EXPECT_EQ(asNode(cakes)->image, "cakes");
  run(20000);
  EXPECT_GE(failed(e), 3);  // the default amount never stops
}

TEST_F(Sabotage, AnAmountStopsTheSabotagesAndTheEndPassesWhatIsLeft) {
  Value e = event({{"sabotageAmount", 2}, {"eventSteps", 3}, {"sabotagedProductID", Value()}});
  run(20000);
  // 20000 ms leave room for many rounds of 1500 ms, yet the failures stop at the amount of 2.
  EXPECT_EQ(failed(e), 2);
  level->finishShift();
  // Of 3 steps 2 have failed, so the end of the shift passes the 1 left. The event as a whole
  // still counts as failed.
  EXPECT_EQ(e["eventStepsPassed"], Value(1));
  EXPECT_FALSE(e["passed"].truthy());
  EXPECT_EQ(lines.back(), "sabotage end failed");
}

TEST_F(Sabotage, AClickWhileSneakingSendsOneWorkerWhoShoosTheSaboteur) {
  for (double offset : {-50.0, 50.0}) {
    SetUp();
    Value e =
        event({{"shooPositionOffset", rec({{"x", offset}, {"y", 20}})}, {"shooAnimation", "shoo"}});
    Value rat = get("rat"), hero = global("hero");
    clickOn(rat);
    EXPECT_FALSE(asNode(rat)->clickable);
    // The second click finds the rat unclickable and must not queue a second walk and shoo.
    clickOn(rat);
    // One worker sent: a walk, one shoo, her default animation and the next sneak ahead of the
    // shoo's own call task; no work task.
    Value queue = first(invoke(global("taskSystem"), "getTasksFor", hero));
    std::vector<std::string> classes;
    Value shoo;
    // Script lists start at 1, so the loop runs up to and including the length.
    for (size_t i = 1; i <= queue.asTable()->length(); ++i) {
      classes.push_back(toText(queue[double(i)]["class"]["className"]));
      if (queue[double(i)]["animation"] == Value("shoo")) shoo = queue[double(i)];
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"WalkToTask", "PlayAnimationTask",
                                                 "PlayDefaultAnimationTask", "CallTask"}));
    ASSERT_TRUE(shoo.isTable());
    // With an offset of 50 she stands on the rat's right and the animation is mirrored; with -50
    // it plays as it is.
    EXPECT_EQ(shoo["flipHorizontal"].truthy(), offset > 0) << offset;
    ASSERT_TRUE(runUntil([&] { return asNode(rat)->clickable; }, 5000));  // sneaking again
    // The shoo came before the sabotage was done, so no step is lost.
    EXPECT_EQ(failed(e), 0);
    run(100);
    EXPECT_EQ(first(invoke(global("taskSystem"), "getTasksFor", hero)).asTable()->length(), 0u);
  }
}

}  // namespace
}  // namespace lo::test
