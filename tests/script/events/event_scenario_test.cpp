// A shift whose event is a sequence of a fix event and a walking request, played by clicks: the
// broken oven is repaired, then the visitor is answered, and the event bar shows each step as it
// passes; left alone, the same shift ends its event failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/level/playback.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

class EventScenario : public EventFixture {
 protected:
  Ref<Level> play() {
    callLog().clear();
    return build(
        {declare("SequentialEvent", "shift", 0, 0,
                 {{"eventNames", names({"fix", "visit"})}, {"scoreOneDone", 10}}),
         declare("FixEvent", "fix", 0, 0, {{"fixObjectNames", names({"oven"})}}),
         declare("RequestEvent", "visit", 0, 0,
                 {{"pointObject", "points"},
                  {"requestActor", "visitor"},
                  {"restTime", 1000},
                  {"requestTime", 10000},
                  {"failWhenMiss", true}}),
         declare(
             "FixableObject", "oven", 400, 400,
             {{"fixDuration", 1000}, {"breakDelay", 500}, {"oneShot", true}, {"frameCount", 2}}),
         declare("PointCollection", "points", 0, 0,
                 {{"startPoints", Value(list({pointValue(600, 600)}))},
                  {"endPoints", Value(list({pointValue(800, 600)}))}}),
         declare("TorCharacter", "visitor", 600, 600,
                 {{"workDuration", 0}, {"workPos", pointValue(700, 650)}})},
        30000);
  }
};

TEST_F(EventScenario, ClicksRepairTheOvenAndAnswerTheVisitorAndTheEventPasses) {
  play();
  Value shift = get("shift"), oven = get("oven"), visit = get("visit");
  EXPECT_EQ((*level)["event"], shift);
  EXPECT_EQ(shift["eventSteps"], Value(2));
  ASSERT_TRUE(runUntil([&] { return oven["isBroken"].truthy(); }));
  clickOn(oven);
  ASSERT_TRUE(runUntil([&] { return shift["eventStepsPassed"] == Value(1); }));
  EXPECT_EQ(bar(), (std::vector<std::string>{"onSetupEvent", "onEventStart", "onPassStep 1"}));
  EXPECT_EQ(visit["isRunning"], Value(true));
  ASSERT_TRUE(runUntil([&] { return visit["eventState"] == Value("requesting"); }));
  clickOn(visit["requestActor"]);
  ASSERT_TRUE(runUntil([&] { return shift["ended"].truthy(); }));
  EXPECT_TRUE(shift["passed"].truthy());
  EXPECT_EQ(bar(), (std::vector<std::string>{"onSetupEvent", "onEventStart", "onPassStep 1",
                                             "onPassStep 1", "onEventEnd true"}));
  std::vector<std::string> ends;
  for (const std::string& l : lines)
    if (l.find(" end ") != std::string::npos) ends.push_back(l);
  // The visit's last step completes the sequence before the visit itself ends.
  EXPECT_EQ(ends,
            (std::vector<std::string>{"fix end passed", "shift end passed", "visit end passed"}));
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

TEST_F(EventScenario, LeftAloneTheOvenStaysBrokenAndTheEventFailsAtTheShiftsEnd) {
  play();
  Value shift = get("shift");
  ASSERT_TRUE(runUntil([&] { return level->shiftFinished; }, 40000));
  EXPECT_TRUE(shift["ended"].truthy());
  EXPECT_FALSE(shift["passed"].truthy());
  EXPECT_EQ(get("visit")["hasStarted"], Value(false));
  EXPECT_EQ(bar(), (std::vector<std::string>{"onSetupEvent", "onEventStart", "onEventEnd false"}));
}

TEST_F(EventScenario, TheHeadlessPlaybackTellsEachEventHappening) {
  auto objects = list({declare("EndlessLevelEvent", "leaving", 0, 0, {{"eventSteps", 2}})});
  Playback out = playShift(record({{"objects", Value(objects)},
                                   {"autoStartShift", true},
                                   {"values", rec({{"levelDuration", 1000}})}}));
  std::vector<std::string> events;
  for (const std::string& l : out.lines)
    if (l.find(" event ") != std::string::npos) events.push_back(l);
  EXPECT_EQ(events,
            (std::vector<std::string>{"0 event leaving start", "1008 event leaving end failed"}));
}

}  // namespace
}  // namespace lo::test
