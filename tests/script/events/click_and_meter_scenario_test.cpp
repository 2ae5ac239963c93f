// A shift whose event is a sequence of a click request and a meter over the score, played by
// clicks through the input path: the bell is rung for each request, then the mouse that peeks
// out is found, and its bonus fills the meter; left alone, the same shift ends its event failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

class ClickAndMeterScenario : public EventFixture {
 protected:
  void play() {
    callLog().clear();
    build({declare("SequentialEvent", "shift", 0, 0, {{"eventNames", names({"ring", "earn"})}}),
           declare("RequestClickEvent", "ring", 0, 0,
                   {{"requester", "guest"},
                    {"requestObjectIDs", names({"bell"})},
                    {"amountClicks", 5},
                    {"eventSteps", 2},
                    {"requestInterval", 1000},
                    {"requestTime", 8000},
                    {"failWhenMiss", true}}),
           declare("MeasureEvent", "earn", 0, 0,
                   {{"targetObjects", names({"level"})},
                    {"targetValuesNames", names({"score"})},
                    {"maxLimitParam", 100}}),
           declare("Object", "guest", 1200, 700), declare("Object", "bell", 900, 500),
           declare("Mouse", "mouse", 700, 800,
                   {{"defaultAnimation", "mouse"},
                    {"minShowDelay", 12000},
                    {"maxShowDelay", 12000},
                    {"mouseShowTime", 3000}})},
          40000);
    (*level)["values"].asTable()->set(Value("mouseBonus"), 100);
  }
};

TEST_F(ClickAndMeterScenario, RingingTheBellAndFindingTheMousePassTheShiftsEvent) {
  play();
  Value shift = get("shift"), ring = get("ring"), earn = get("earn");
  Value bell = get("bell"), mouse = get("mouse");
  EXPECT_EQ(shift["eventSteps"], Value(3));
  int rings = 0, found = 0;
  // The player: rings while the bell asks for it, and clicks the mouse when it peeks out.
  ASSERT_TRUE(runUntil(
      [&] {
        if (asNode(bell)->clickable && !ring["ended"].truthy()) {
          clickOn(bell);
          ++rings;
        }
        if (mouse["showing"].truthy() && asNode(mouse)->clickable) {
          clickOn(mouse);
          ++found;
        }
        return shift["ended"].truthy();
      },
      30000));
  EXPECT_TRUE(shift["passed"].truthy());
  EXPECT_EQ(rings, 10);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ring["eventStepsPassed"], Value(2));
  EXPECT_EQ(earn["eventStepsPassed"], Value(1));
  EXPECT_EQ((*level)["miceFound"], Value(1));
  EXPECT_EQ(bar(), (std::vector<std::string>{"onSetupEvent", "onEventStart", "onPassStep 1",
                                             "onPassStep 1", "onPassStep 1", "onEventEnd true"}));
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

TEST_F(ClickAndMeterScenario, LeftAloneTheRequestsFailAndTheEventFailsAtTheShiftsEnd) {
  play();
  Value shift = get("shift"), ring = get("ring");
  ASSERT_TRUE(runUntil([&] { return level->shiftFinished; }, 45000));
  EXPECT_TRUE(shift["ended"].truthy());
  EXPECT_FALSE(shift["passed"].truthy());
  EXPECT_EQ(ring["eventStepsAdded"], Value(2));
  EXPECT_EQ(ring["eventStepsPassed"], Value(0));
  EXPECT_EQ((*level)["miceFound"], Value(0));
}

}  // namespace
}  // namespace lo::test
