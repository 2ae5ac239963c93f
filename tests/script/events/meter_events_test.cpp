// MeasureEvent, TimerEvent, WalkEvent, TrayEvent and SleepEvent: the meters and clocks they run
// on every frame, the steps they count and what they change of the shift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

// Changes scores, object fields, positions and the clock, then checks how events that run on every
// frame turn this into progress, steps or a changed shift. A change is noticed only on a later
// frame, so the tests tick the main loop between writing a value and reading the result. Limits
// and durations that a test does not declare are the events' own defaults, and the expected
// numbers depend on them. Absent step counters read as 0, so a new event needs no special case.
class MeterEvents : public EventFixture {
 protected:
  static double steps(const Value& e, const char* field = "eventStepsPassed") {
    return e[field].asNumber(0);
  }
  static double failed(const Value& e) { return steps(e, "eventStepsAdded") - steps(e); }
  // Ticks once per score, so that the meter sees one separate change for each call.
  void setScore(double score) {
    level->set(Value("score"), score);
    mainLoop().tick(16);
  }
};

TEST_F(MeterEvents, TheMeterOverTheScorePassesAStepPerLimitAndLosesWhatGoesBeyond) {
  build({declare("MeasureEvent", "m", 0, 0,
                 {{"targetObjects", names({"level"})},
                  {"targetValuesNames", names({"score"})},
                  {"eventSteps", 10}})});
  Value m = get("m");
  // Lets the meter take the starting score as its base before the first change.
  mainLoop().tick(16);
  struct Case {
    double score, passed, progress;
  } cases[] = {{10000, 0, 1.0 / 3},
               {30000, 1, 1.0 / 3},
               {45000, 1, 0.5},
               {105000, 2, 0.5},      // a jump of 60000 passes one step; the rest is lost
               {95000, 2, 1.0 / 3}};  // a fall moves the meter as a rise does
  // The limit is 30000. At 30000 the change of 20000 fills the meter from 10000 and passes a step;
  // progress keeps its old 1/3 for that frame while the counter starts again at 0. The next 15000
  // then give 0.5, and the later fall of 10000 gives 1/3.
  for (const Case& c : cases) {
    setScore(c.score);
    EXPECT_EQ(steps(m), c.passed) << c.score;
    EXPECT_NEAR(m["progress"].asNumber(), c.progress, 1e-9) << c.score;
  }
  EXPECT_EQ(failed(m), 0);
}

TEST_F(MeterEvents, AReversedMeterEmptiesFailsOnceAndFillsAgain) {
  build({declare("MeasureEvent", "m", 0, 0,
                 {{"targetObjects", names({"level"})},
                  {"targetValuesNames", names({"score"})},
                  {"maxLimitParam", 1000},
                  {"reverseBar", true},
                  {"eventSteps", 5}})});
  Value m = get("m");
  mainLoop().tick(16);
  EXPECT_NEAR(m["progress"].asNumber(), 1, 1e-9);
  // The reversed meter starts full and a change takes away from it: 1000 - 600 leaves 400, or 0.4.
  setScore(600);
  EXPECT_NEAR(m["progress"].asNumber(), 0.4, 1e-9);
  // The change of 500 is more than the 400 left, so one step fails and the counter goes back to
  // 1000. The 100 too many are dropped, as the next change of 100 leaves exactly 0.9.
  setScore(1100);  // 1100 in all: more than the meter holds
  EXPECT_EQ(failed(m), 1);
  EXPECT_EQ(m["counter"], Value(1000));
  setScore(1200);
  EXPECT_NEAR(m["progress"].asNumber(), 0.9, 1e-9);
  EXPECT_EQ(steps(m), 0);
}

TEST_F(MeterEvents, TwoTargetsMoveTheMeterOnlyByTheirOwnChanges) {
  build({declare("Object", "a", 100, 100, {{"heat", 5}}),
         declare("Object", "b", 300, 100, {{"heat", 500}}),
         declare("MeasureEvent", "m", 0, 0,
                 {{"targetObjects", names({"a", "b"})},
                  {"targetValuesNames", names({"heat"})},
                  {"maxLimitParam", 100}})});
  Value m = get("m"), a = get("a"), b = get("b");
  run(100);
  // The two objects start 495 apart. Each is compared with its own earlier value, so this
  // difference is not taken for a change.
  EXPECT_EQ(m["counter"], Value(0));
  a.asTable()->set(Value("heat"), 15);
  mainLoop().tick(16);
  b.asTable()->set(Value("heat"), 480);
  mainLoop().tick(16);
  // A rise of 10 and a fall of 20 add up by size: 10 + 20 = 30.
  EXPECT_EQ(m["counter"], Value(30));
}

TEST_F(MeterEvents, AMissingTargetIsReportedAndSkipped) {
  build({declare("MeasureEvent", "m", 0, 0, {{"targetObjects", names({"ghost"})}})});
  // Stops here if the message is missing, because the next check reads the first entry.
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_EQ(rt().assertions[0],
            "target object ghost could not be found in the level for function event 'm'.");
  EXPECT_EQ(get("m")["targetObjects"].asTable()->length(), 0u);
}

TEST_F(MeterEvents, AReversedClockFailsEveryLimitAndTheTargetsActionsSetItBack) {
  build({declare("Object", "bell", 100, 100), declare("TimerEvent", "t", 0, 0,
                                                      {{"reverseTimer", true},
                                                       {"targetObjects", names({"bell"})},
                                                       {"targetFunction", "ring"},
                                                       {"eventSteps", 10}})});
  Value t = get("t"), bell = get("bell");
  run(29000);
  EXPECT_EQ(failed(t), 0);
  // 29000 of 30000 ms are used up, which leaves about 0.033 of the clock.
  EXPECT_NEAR(t["progress"].asNumber(), 1 - 29000.0 / 30000, 0.01);
  run(2000);
  EXPECT_EQ(failed(t), 1);
  // This makes 60000 ms in all with the second failure still to come; the next 2000 bring it.
  run(29000);
  EXPECT_EQ(failed(t), 1);
  run(2000);
  EXPECT_EQ(failed(t), 2);
  // The target's own function still runs, then the clock starts again.
  int rung = 0;
  // The event puts its own function under "ring" and calls the one kept under this key, so the key
  // must be spelt exactly like this.
  bell.asTable()->set(Value("orignalTimerEventFunction"), fn([&rung](Args) -> Values {
                        ++rung;
                        return {Value("rung")};
                      }));
  run(20000);
  EXPECT_EQ(first(invoke(bell, "ring")), Value("rung"));
  EXPECT_EQ(rung, 1);
  EXPECT_EQ(t["eventTimer"], Value(30000));
  // 20000 ms ran before the ring and 29000 after it. Without the reset these 49000 ms would have
  // crossed the limit and failed a third step.
  run(29000);
  EXPECT_EQ(failed(t), 2);
}

TEST_F(MeterEvents, AClockCountingUpPassesOneAndCountsNothing) {
  build({declare("Object", "a", 100, 100, {{"heat", 1}}),
         declare("TimerEvent", "t", 0, 0,
                 {{"eventTimeLimit", 1000},
                  {"targetObjects", names({"a"})},
                  {"targetValuesNames", names({"heat"})}})});
  Value t = get("t");
  run(2000);
  // At twice its limit the clock is neither stopped nor held to 1.
  EXPECT_NEAR(t["progress"].asNumber(), 2, 0.05);
  get("a").asTable()->set(Value("heat"), 2);  // a change of a watched field sets it back
  mainLoop().tick(16);
  // Counting up, the clock is set back to 0; the reversed one goes back to its full limit.
  EXPECT_EQ(t["eventTimer"], Value(0));
  EXPECT_EQ(t["eventStepsAdded"].asNumber(0), 0);
}

TEST_F(MeterEvents, WalkingSlowsTheHeroineByAStepAFrameAndStandingSpeedsHerUp) {
  build({declare("WalkEvent", "w", 0, 0,
                 {{"walkspeedMin", 200}, {"walkspeedMax", 400}, {"walkingModifier", 10}})});
  Value w = get("w"), hero = global("hero");
  GameNode* h = asNode(hero);
  mainLoop().tick(16);
  EXPECT_EQ(hero["walkSpeed"], Value(400));
  for (int i = 0; i < 5; ++i) {
    h->x += 3;
    mainLoop().tick(i % 2 ? 16 : 40);  // the step does not follow the frame's length
  }
  // Five moving frames take 10 each from 400. Progress is the place between the two speeds: (350 -
  // 200) / (400 - 200) = 0.75.
  EXPECT_EQ(hero["walkSpeed"], Value(350));
  EXPECT_NEAR(w["progress"].asNumber(), 0.75, 1e-9);
  // Thirty frames would take 300, but only 150 are left above the minimum. Movement along y counts
  // like movement along x.
  for (int i = 0; i < 30; ++i) {
    h->y += 1;
    mainLoop().tick(16);
  }
  EXPECT_EQ(hero["walkSpeed"], Value(200));  // not below the slowest
  run(1000);
  EXPECT_EQ(hero["walkSpeed"], Value(400));  // nor above the fastest
  EXPECT_NEAR(w["progress"].asNumber(), 1, 1e-9);
}

TEST_F(MeterEvents, TheTrayLosesAPlaceEachBreakTimeDownToTheLowestLevel) {
  build({declare("TrayEvent", "t", 0, 0, {{"minBreakLevel", 2}, {"breakSound", "crack"}})});
  Value tray = first(invoke(Value(level), "getDefaultTray"));
  ASSERT_TRUE(tray.isTable());
  // Four places for four products, so a lost place costs a product as well.
  tray.asTable()->set(Value("maxSize"), 4);
  for (const char* p : {"#a", "#b", "#c", "#d"}) invoke(tray, "commitProduct", global("hero"), p);
  auto products = [&] {
    std::string out;
    Value list = first(invoke(tray, "getProducts"));
    for (size_t i = 1; i <= list.asTable()->length(); ++i) out += toText(list[double(i)]["name"]);
    return out;
  };
  struct Case {
    double at, places;
    std::string left;
  } cases[] = {{9900, 4, "#a#b#c#d"}, {10100, 3, "#a#b#c"}, {20100, 2, "#a#b"}, {60000, 2, "#a#b"}};
  double now = 0;
  for (const Case& c : cases) {
    // The times in the table count from the start, so only the difference is run: 9900, then 200,
    // 10000 and 39900 ms. A place goes every 10000 ms, and the product added last goes with it.
    run(c.at - now);
    now = c.at;
    EXPECT_EQ(tray["maxSize"], Value(c.places)) << c.at;
    EXPECT_EQ(products(), c.left) << c.at;
  }
  // One blink for each place lost; the break times after the lowest level add none.
  EXPECT_EQ(tray["blinkCount"], Value(2));
}

TEST_F(MeterEvents, AClickOnTheSleepyHeroinePassesAStepAndNoClickLetsHerSleep) {
  build({declare("TorCharacter", "lorisa", 600, 600), declare("SleepEvent", "s", 0, 0,
                                                              {{"sleepyAnimation", "yawn"},
                                                               {"sleepingAnimation", "sleep"},
                                                               {"barFadeDuration", 100},
                                                               {"eventSteps", 10}})});
  Value s = get("s"), hero = global("hero");
  GameNode* bar = asNode(s["progressBar"]);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->alpha, 0);
  EXPECT_EQ(bar->y, asNode(hero)->y - 350);
  // Past the 5000 ms she stays awake, with time left for the bar's 100 ms fade.
  run(5200);
  EXPECT_EQ(s["eventState"], Value("sleepy"));
  EXPECT_TRUE(hero["clickable"].truthy());
  EXPECT_EQ(hero["currentAnimation"], Value("yawn"));
  EXPECT_NEAR(bar->alpha, 1, 1e-9);
  clickOn(hero);
  EXPECT_EQ(steps(s), 1);
  EXPECT_EQ(s["eventState"], Value("awake"));
  EXPECT_FALSE(hero["clickable"].truthy());
  // Left alone: sleepy for 2000 ms, then asleep for 4000 ms with a failed step.
  ASSERT_TRUE(runUntil([&] { return s["eventState"] == Value("sleepy"); }, 5100));
  ASSERT_TRUE(runUntil([&] { return s["eventState"] == Value("sleeping"); }, 2100));
  // The step fails when she falls asleep, not when she wakes.
  EXPECT_EQ(failed(s), 1);
  EXPECT_EQ(hero["currentAnimation"], Value("sleep"));
  // Ends 100 ms before her 4000 ms of sleep are over; the next 200 ms go past it.
  run(3900);
  EXPECT_EQ(s["eventState"], Value("sleeping"));
  run(200);
  EXPECT_EQ(s["eventState"], Value("awake"));
  // Waking up by herself passes no step, so the only one is still that of the click.
  EXPECT_EQ(steps(s), 1);
  EXPECT_EQ(failed(s), 1);
}

}  // namespace
}  // namespace lo::test
