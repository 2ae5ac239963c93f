// RequestBaseEvent: its steps and pool, the reshuffle rule, the request cycle and its timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

// Builds a level with a request event "r", its requester and three objects, then drives the event
// through waiting, requesting and finished and reads its keys. event() lays the given keys over a
// default declaration and returns the live event; pool() and state() turn parts of it into strings
// for the checks. scriptRandom() replaces the script's random function, so that a shuffle has one
// known result.
class RequestBase : public EventFixture {
 protected:
  // The given keys go in after the default requester, so a test can replace it. Each call builds
  // again, so a test with several variants works on the event of the latest build.
  Value event(std::initializer_list<std::pair<Value, Value>> keys) {
    Value decl = declare("RequestBaseEvent", "r", 0, 0, {{"requester", "req"}});
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    build({declare("Object", "req", 100, 100), declare("Object", "A", 200, 100),
           declare("Object", "B", 300, 100), declare("Object", "C", 400, 100), decl});
    return get("r");
  }

  // Joins the names in pool order. An event without a pool table gives an empty string, because
  // the loop tests the pointer before it asks for the length.
  static std::string pool(const Value& e) {
    std::string out;
    Table* p = e["requestObjectsPool"].asTable();
    for (size_t i = 1; p && i <= p->length(); ++i)
      out += toText(p->rawget(Value(double(i)))["name"]);
    return out;
  }

  static std::string state(const Value& e) { return toText(e["eventState"]); }

  // Draws of math.Random, in turn (the last one again after the end).
  static void scriptRandom(std::vector<double> draws) {
    // Shared, because the function object outlives this call and its copies must advance the same
    // position.
    auto at = std::make_shared<size_t>(0);
    globalTable("math").rawset(Value("Random"), fn([draws, at](Args) -> Values {
                                 // The index stops at the last draw: with {1} the position runs 0,
                                 // 1, 2 and the result stays 1. The list needs at least one draw,
                                 // since size() - 1 wraps round on an empty one.
                                 double d = draws[std::min(*at, draws.size() - 1)];
                                 ++*at;
                                 return {d};
                               }));
  }
};

TEST_F(RequestBase, StepsAndPoolComeFromTheTimesAndTheObjects) {
  Value decl = declare(
      "RequestBaseEvent", "r", 0, 0,
      {{"requester", "req"}, {"requestObjectIDs", names({"A", "B", "C"})}, {"timesToRequest", 2}});
  build({declare("Object", "req", 100, 100), declare("Object", "A", 200, 100),
         declare("Object", "B", 300, 100), declare("Object", "C", 400, 100), decl});
  Value e = get("r");
  // No eventSteps is given, so it comes from 2 times 3 objects, which is also the pool's length.
  EXPECT_EQ(e["eventSteps"], Value(6));
  EXPECT_EQ(pool(e), "AABBCC");
  EXPECT_TRUE(decl["eventSteps"].isNil());  // the layout's declaration stays as it was

  // Here the steps are given and the times derived: 5 steps over 2 objects makes 3 each, so the
  // pool holds 6 entries for 5 steps.
  Value five = event({{"requestObjectIDs", names({"A", "B"})}, {"eventSteps", 5}});
  EXPECT_EQ(five["timesToRequest"], Value(3));  // 2.5 rounded up
  EXPECT_EQ(pool(five), "AAABBB");
  Value alone = event({});
  EXPECT_EQ(pool(alone), "req");  // no request objects: the requester itself
}

TEST_F(RequestBase, AReshuffleNeverBringsTheLastObjectToTheFront) {
  Value e = event({{"requestObjectIDs", names({"A", "B", "C"})}, {"timesToRequest", 2}});
  // With each draw 1, swapping places 2 to 6 of AABBCC in turn with place 1 gives BAABCC after
  // place 4 and CAABBC after place 6. These are the two orders expected below: the rule leaves out
  // the swaps that would put a C in front.
  scriptRandom({1});
  invoke(e, "shuffleRequestsPool", false);
  EXPECT_EQ(pool(e), "BAABCC");  // without the rule a C would stand first
  e.asTable()->set(Value("requestObjectsPool"),
                   Value(list({get("A"), get("A"), get("B"), get("B"), get("C"), get("C")})));
  invoke(e, "shuffleRequestsPool", true);
  EXPECT_EQ(pool(e), "CAABBC");  // the initial shuffle has no such rule
  Value two = event({{"requestObjectIDs", names({"A", "B"})}});
  invoke(two, "shuffleRequestsPool", false);
  EXPECT_EQ(pool(two), "AB");  // two entries are never shuffled
}

// Seven steps need one request more than the six entries of the pool, so the last round works only
// if the pool is filled again.
TEST_F(RequestBase, RequestsStopOnceTheStepsAreMadeAndADryPoolIsFilledAgain) {
  Value e = event({{"requestObjectIDs", names({"A", "B", "C"})},
                   {"timesToRequest", 2},
                   {"eventSteps", 7},
                   {"requestInterval", 100}});
  std::vector<std::string> asked;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(runUntil([&] { return state(e) == "requesting"; })) << i;
    Value objects = first(invoke(e, "getRequestObjects"));
    ASSERT_TRUE(objects[1].isTable()) << "request " << i << " has no object";
    asked.push_back(toText(objects[1]["name"]));
    invoke(e, "satisfyRequest");
  }
  EXPECT_EQ(state(e), "finished");
  EXPECT_TRUE(e["ended"].truthy());
  EXPECT_TRUE(e["passed"].truthy());
  EXPECT_EQ(asked.size(), 7u);
  run(1000);
  EXPECT_EQ(state(e), "finished");
}

TEST_F(RequestBase, TheRequestTimer) {
  // No time limit: a request never fails and its balloon shows no fill.
  Value endless = event({{"requestTime", 0}, {"failWhenMiss", true}, {"requestInterval", 100}});
  ASSERT_TRUE(runUntil([&] { return state(endless) == "requesting"; }));
  run(60000);
  EXPECT_EQ(state(endless), "requesting");
  EXPECT_EQ(endless["eventStepsAdded"], Value(0));
  EXPECT_FALSE(asNode(endless["orderBalloon"]["fill"])->visible);
  EXPECT_TRUE(asNode(endless["orderBalloon"])->visible);

  // A pending request keeps its time; a missed one fails a step only with failWhenMiss.
  Value timed = event(
      {{"requestTime", 1000}, {"failWhenMiss", true}, {"requestInterval", 100}, {"eventSteps", 3}});
  ASSERT_TRUE(runUntil([&] { return state(timed) == "requesting"; }));
  run(496);
  invoke(timed, "satisfyRequestPending");
  // Taken once the request is pending; the exact comparison below fails if even one frame of the
  // 5000 is counted.
  double left = timed["eventTimer"].asNumber();
  run(5000);
  EXPECT_EQ(timed["eventTimer"].asNumber(), left);
  EXPECT_EQ(timed["requestSatisfactionPending"], Value(true));
  invoke(timed, "resumeRequest");
  ASSERT_TRUE(runUntil([&] { return state(timed) == "waiting"; }, 1000));
  EXPECT_EQ(timed["eventStepsAdded"], Value(1));
  EXPECT_EQ(timed["requestsMade"], Value(1));

  // failWhenMiss is left out: the miss leads back to waiting, yet neither count moves.
  Value lenient = event({{"requestTime", 500}, {"requestInterval", 100}});
  ASSERT_TRUE(runUntil([&] { return state(lenient) == "requesting"; }));
  ASSERT_TRUE(runUntil([&] { return state(lenient) == "waiting"; }, 1000));
  EXPECT_EQ(lenient["eventStepsAdded"], Value(0));
  EXPECT_EQ(lenient["requestsMade"], Value(0));
}

TEST_F(RequestBase, APreRequestAnimationShowsTheRequestAtItsEndAndAMissingOneAtOnce) {
  waitAnimations({{"pre", 1000}});
  Value shown = event({{"preRequestAnimationID", "pre"}, {"requestInterval", 100}});
  ASSERT_TRUE(runUntil([&] { return state(shown) == "requestingPending"; }));
  run(800);
  EXPECT_EQ(state(shown), "requestingPending");
  ASSERT_TRUE(runUntil([&] { return state(shown) == "requesting"; }, 400));

  Value missing = event({{"preRequestAnimationID", "nothing"}, {"requestInterval", 100}});
  // Waits for the first state other than waiting, so a detour through requestingPending would be
  // caught.
  ASSERT_TRUE(runUntil([&] { return state(missing) != "waiting"; }));
  EXPECT_EQ(state(missing), "requesting");
}

TEST_F(RequestBase, TheGlobalIntervalReplacesTheDeclaredOne) {
  setGlobal("REQUEST_EVENT_INTERVAL", 1000);
  Value e = event({{"requestInterval", 9000}});
  EXPECT_EQ(e["eventTimer"], Value(1000));
  EXPECT_EQ(e["requestInterval"], Value(1000));
}

TEST_F(RequestBase, AssertsAMissingRequester) {
  Value decl = declare("RequestBaseEvent", "r", 0, 0, {{"requester", "nobody"}});
  build({decl});
  ASSERT_FALSE(rt().assertions.empty());
  EXPECT_EQ(rt().assertions.back(), "Requester 'nobody' could not be found.");
  // Cleared so that front() below is the first assertion of the second build.
  rt().assertions.clear();
  build({declare("RequestBaseEvent", "r", 0, 0)});
  EXPECT_EQ(rt().assertions.front(), "No requester specified for the request event!");
}

}  // namespace
}  // namespace lo::test
