// RequestEvent: the actor's walk between its points, its requests for products or attention,
// the heroine's visit, and the reset and progress modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

// Sends an actor from its start point to its end point, where it asks for a product or for
// attention, and checks what the heroine's visit does to the event. event() builds the points, the
// actor and an event with no time limit by default; give() puts a product on the heroine's tray
// without a pick-up. visit() waits for the request, clicks the actor and runs the delivery to its
// end, so a product has to be given before it.
class WalkingRequest : public EventFixture {
 protected:
  Value event(std::initializer_list<std::pair<Value, Value>> keys) {
    Value decl = declare("RequestEvent", "visit", 0, 0,
                         {{"pointObject", "points"},
                          {"requestActor", "visitor"},
                          {"restTime", 1000},
                          {"requestTime", 0}});
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    build({declare("PointCollection", "points", 0, 0,
                   {{"startPoints", Value(list({pointValue(600, 600)}))},
                    {"endPoints", Value(list({pointValue(900, 600)}))}}),
           declare("TorCharacter", "visitor", 600, 600, {{"workDuration", 0}}), decl});
    return get("visit");
  }

  static std::string state(const Value& e) { return toText(e["eventState"]); }

  Value tray() const { return first(invoke(Value(level), "getTray", global("hero"))); }

  void give(const char* product) { invoke(tray(), "commitProduct", global("hero"), product); }

  // Waits for the request, clicks the actor and waits until the heroine's visit is over.
  void visit(const Value& e) {
    ASSERT_TRUE(runUntil([&] { return state(e) == "requesting"; }));
    clickOn(e["requestActor"]);
    // Relies on the click setting "delivering" at once. The wait ends on whatever state the visit
    // leads to, so a refused product returns here as well as an accepted one.
    ASSERT_TRUE(runUntil([&] { return state(e) != "delivering"; }));
  }
};

TEST_F(WalkingRequest, AsksForEachProductInTurnAndIgnoresClicksWhileWalking) {
  Value e = event({{"requestProducts", names({"s3", "s9"})}, {"eventSteps", 3}});
  EXPECT_EQ(e["eventSteps"], Value(3));
  EXPECT_EQ(e["requestAttention"], Value(false));
  ASSERT_TRUE(runUntil([&] { return state(e) == "walking"; }));
  // Called directly, so the handler itself has to turn the click down by the state.
  invoke(e, "onRequestActorClick");
  EXPECT_EQ(state(e), "walking");  // a click while walking does nothing
  std::vector<std::string> orders;
  // Three steps over two products: after s3 and s9 the last product of the list is asked for
  // again.
  for (const char* product : {"#s3", "#s9", "#s9"}) {
    ASSERT_TRUE(runUntil([&] { return state(e) == "requesting"; }));
    orders.push_back(toText(e["currentOrder"]));
    give(product);
    visit(e);
    EXPECT_EQ(state(e), "walking");  // no message: straight back
  }
  EXPECT_EQ(orders, (std::vector<std::string>{"#s3", "#s9", "#s9"}));
  EXPECT_TRUE(e["ended"].truthy());
  EXPECT_TRUE(e["passed"].truthy());
  EXPECT_EQ(first(invoke(tray(), "getProductCount")), Value(0));
  ASSERT_TRUE(runUntil([&] { return state(e) == "completed"; }));
}

TEST_F(WalkingRequest, AWrongProductKeepsTheRequestAndAnAttentionRequestNeedsOnlyAVisit) {
  Value e = event({{"requestProducts", names({"s3"})}, {"requestTime", 20000}});
  give("#s1");
  visit(e);
  EXPECT_EQ(state(e), "requesting");
  EXPECT_EQ(e["eventStepsPassed"], Value(0));
  EXPECT_EQ(global("hero")["currentAnimation"], Value("shakeno"));
  EXPECT_GT(e["eventTimer"].asNumber(), 15000);  // the time stood still during the visit

  Value attention = event({{"requestAttention", false}, {"requestMessages", names({"THANKS"})}});
  EXPECT_EQ(attention["requestAttention"], Value(true));  // no products: attention after all
  visit(attention);
  EXPECT_EQ(state(attention), "message");
  EXPECT_EQ(attention["eventStepsPassed"], Value(1));
  run(5100);
  EXPECT_EQ(state(attention), "walking");
}

TEST_F(WalkingRequest, ResetModeFillsTheProgressAndPassesNothing) {
  Value e = event({{"resetPorgressOnly", true}, {"requestMessages", names({"HELLO"})}});
  for (int i = 0; i < 2; ++i) {
    // Lowered before each visit, so the 1 below must come from this visit and not from the one
    // before.
    invoke(e, "setProgress", 0.25);
    visit(e);
    EXPECT_EQ(e["progress"], Value(1)) << i;
    EXPECT_EQ(e["shownMessage"], Value("HELLO")) << i;  // the first message on every visit
    EXPECT_EQ(e["requestsMade"], Value(1));
  }
  EXPECT_EQ(e["eventStepsAdded"], Value(0));
  EXPECT_FALSE(e["ended"].truthy());
}

TEST_F(WalkingRequest, UpdateProgressShowsTheTimeLeftInsteadOfABalloon) {
  Value e = event(
      {{"updateProgress", true}, {"requestTime", 2000}, {"failWhenMiss", true}, {"eventSteps", 2}});
  ASSERT_TRUE(runUntil([&] { return state(e) == "requesting"; }));
  run(1000);
  // 1000 of 2000 leaves a half; 0.02 allows for 40 ms of frame steps.
  EXPECT_NEAR(e["progress"].asNumber(), 0.5, 0.02);
  EXPECT_FALSE(asNode(e["orderBalloon"])->visible);
  ASSERT_TRUE(runUntil([&] { return state(e) == "walking"; }, 1100));
  EXPECT_EQ(e["eventStepsAdded"], Value(1));  // missed: one step failed
  // One request is over and the number already reads 2, where the reset mode above leaves it at 1.
  EXPECT_EQ(e["requestsMade"], Value(2));
}

TEST_F(WalkingRequest, ALevelCanReplaceRemoveRequestForEveryCall) {
  Table* cls = getClass("RequestEvent");
  Value own = cls->rawget(Value("removeRequest"));
  int calls = 0;
  // Counts the call and passes its arguments and results on, so the event works as before. It
  // holds a reference to the local calls.
  cls->rawset(Value("removeRequest"), fn([&calls, own](Args a) -> Values {
                ++calls;
                return own.call(a);
              }));
  Value e = event({});
  visit(e);
  // Put back before the checks, as the replacement must not be called once calls is gone. A failed
  // ASSERT in visit() leaves only visit(), so this line still runs.
  cls->rawset(Value("removeRequest"), own);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e["eventStepsPassed"], Value(1));
}

TEST_F(WalkingRequest, AssertsMissingPoints) {
  // Built by hand, since event() fills in both keys. The exact list shows that the first missing
  // key does not stop the check for the second.
  build({declare("RequestEvent", "visit", 0, 0)});
  EXPECT_EQ(rt().assertions,
            (std::vector<std::string>{"No pointObject specified for the request event!",
                                      "No requestActor specified for the request event!"}));
}

}  // namespace
}  // namespace lo::test
