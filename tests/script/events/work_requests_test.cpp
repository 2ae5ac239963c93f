// The click, product and work requests over the request cycle: what satisfies a request, the
// click count, the hooks the events take over and give back, bad meals and eureka requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/tasks/task_system.h"
#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

// Runs the click, product, work, bad meal and eureka events with a requester, an object s9 and the
// heroine, and checks what counts as an answer to each. event() builds the level for a given event
// class. give() and onTray() reach the heroine's tray directly, while allows() asks an object
// whether it would take her as a worker. Several tests go on past the event's end, because the
// events change how an object takes clicks and work and have to give that back.
class WorkRequests : public EventFixture {
 protected:
  // The defaults ask for s9 in two steps at an interval of 500; the keys replace or add to them.
  // The requester is a parameter because one test makes the heroine ask.
  Value event(const char* cls, std::initializer_list<std::pair<Value, Value>> keys,
              const char* requester = "guest") {
    Value decl = declare(cls, "r", 0, 0,
                         {{"requester", requester},
                          {"requestObjectIDs", names({"s9"})},
                          {"requestInterval", 500},
                          {"eventSteps", 2}});
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    build({declare("TorCharacter", "lorisa", 600, 600),
           declare("Object", "guest", 1200, 700,
                   {{"workDuration", 200}, {"workPos", pointValue(1200, 750)}}),
           declare("Object", "s9", 800, 400,
                   {{"workDuration", 300}, {"workPos", pointValue(800, 450)}}),
           decl});
    return get("r");
  }
  static std::string state(const Value& e) { return toText(e["eventState"]); }
  static bool requesting(const Value& e) {
    return runUntil([&] { return state(e) == "requesting"; }, 3000);
  }
  static Value tray() { return first(invoke(global("level"), "getTray", global("hero"))); }
  static void give(const char* product) {
    invoke(tray(), "commitProduct", global("hero"), product);
  }
  static double onTray() { return first(invoke(tray(), "getProductCount")).asNumber(); }
  static bool allows(const Value& obj) {
    return first(invoke(obj, "allowWork", global("hero"))).truthy();
  }
};

TEST_F(WorkRequests, EachClickFillsATenthAndTheTenthCompletesTheRequestOnce) {
  Value e = event("RequestClickEvent", {}), s9 = get("s9");
  ASSERT_TRUE(requesting(e));
  EXPECT_TRUE(asNode(s9)->clickable);
  EXPECT_FALSE(allows(s9));  // a click sends no worker
  for (int i = 1; i <= 10; ++i) {
    clickOn(s9);
    EXPECT_NEAR(e["progress"].asNumber(), i / 10.0, 1e-9) << i;
  }
  // No frame runs between the tenth click and these checks, so the click itself has to pass the
  // step and close the request.
  EXPECT_EQ(e["eventStepsPassed"], Value(1));
  EXPECT_EQ(state(e), "waiting");
  EXPECT_FALSE(asNode(s9)->clickable);
  clickOn(s9);  // between two requests a click reaches nothing
  EXPECT_EQ(e["eventStepsPassed"], Value(1));
  // The next request counts from the start again.
  ASSERT_TRUE(requesting(e));
  clickOn(s9);
  EXPECT_NEAR(e["progress"].asNumber(), 0.1, 1e-9);
  // Starts at 2, as the first click of this request was made above.
  for (int i = 2; i <= 10; ++i) clickOn(s9);
  EXPECT_EQ(e["eventStepsPassed"], Value(2));
  ASSERT_TRUE(runUntil([&] { return e["ended"].truthy(); }, 100));
  // After the event the object works again.
  EXPECT_TRUE(allows(s9));
}

TEST_F(WorkRequests, AMissedClickRequestKeepsItsCountUnlessResetClicks) {
  struct Case {
    bool reset;
    double progressAfterMiss, progressOnNextClick;
  } cases[] = {{false, 0.3, 0.4}, {true, 0, 0.1}};
  // Three clicks give 0.3. Without resetClicks the miss keeps them and the next click makes 0.4;
  // with it the count falls to 0 and the next click makes 0.1.
  for (const Case& c : cases) {
    // Each case needs a level of its own, so the fixture is set up again inside the test.
    SetUp();
    Value e = event("RequestClickEvent", {{"requestTime", 1000}, {"resetClicks", c.reset}});
    Value s9 = get("s9");
    ASSERT_TRUE(requesting(e));
    for (int i = 0; i < 3; ++i) clickOn(s9);
    ASSERT_TRUE(runUntil([&] { return state(e) == "waiting"; }, 1100));
    EXPECT_NEAR(e["progress"].asNumber(), c.progressAfterMiss, 1e-9) << c.reset;
    ASSERT_TRUE(requesting(e));
    clickOn(s9);
    EXPECT_NEAR(e["progress"].asNumber(), c.progressOnNextClick, 1e-9) << c.reset;
    EXPECT_EQ(e["eventStepsPassed"], Value(0));
  }
}

TEST_F(WorkRequests, AProductHandedToTheRequesterAtTheWorkStartSatisfiesTheRequest) {
  Value e = event("RequestProductEvent", {{"requestTime", 20000}}), guest = get("guest");
  EXPECT_TRUE(asNode(guest)->clickable);
  // The event makes its requester clickable and keeps the earlier value here for the end.
  EXPECT_EQ(guest["orig_clickable"], Value(false));
  clickOn(guest);  // before the request: ignored
  EXPECT_EQ(state(e), "waiting");
  ASSERT_TRUE(requesting(e));
  EXPECT_EQ(asNode(e["orderBalloon"]["icon"])->image, "icon#s9");
  // Without the product the work is refused and the time runs on.
  clickOn(guest);
  EXPECT_EQ(state(e), "pending");
  // The refused work brings the request back from pending to requesting, so the product can still
  // be given before the 20000 run out.
  ASSERT_TRUE(runUntil([&] { return state(e) == "requesting"; }, 3000));
  give("#s9");
  give("#s9");
  clickOn(guest);
  ASSERT_TRUE(runUntil([&] { return e["eventStepsPassed"] == Value(1); }, 3000));
  EXPECT_EQ(onTray(), 1);  // one of the two handed over
  // One of the two steps is still open, so it is the shift's end that closes the event and brings
  // back the click settings.
  level->finishShift();
  mainLoop().tick(16);
  ASSERT_TRUE(e["ended"].truthy());
  EXPECT_FALSE(asNode(guest)->clickable);
  // rawget reads the guest's own key without looking in its class, so this compares the handler
  // stored on the object with the one its class has.
  EXPECT_TRUE(guest.asTable()->rawget(Value("onClick")) ==
              Value(getClass("Object"))[Value("onClick")]);
}

TEST_F(WorkRequests, TheHeroineAsRequesterIsAnsweredOnTheFrameAfterThePickUp) {
  Value e = event("RequestProductEvent", {{"requestTime", 20000}}, "lorisa");
  ASSERT_TRUE(requesting(e));
  // Waiting with an empty tray passes nothing; later the product alone is the answer, with no
  // click on the heroine.
  run(500);
  EXPECT_EQ(e["eventStepsPassed"], Value(0));
  give("#s9");
  mainLoop().tick(16);
  EXPECT_EQ(e["eventStepsPassed"], Value(1));
  EXPECT_EQ(onTray(), 0);
}

TEST_F(WorkRequests, AClickOnAWorkRequestStopsItsTimeAndTheFinishedWorkSatisfiesIt) {
  Value e = event("RequestWorkEvent", {{"requestTime", 5000}}), s9 = get("s9");
  ASSERT_TRUE(requesting(e));
  EXPECT_EQ(s9["appearance"]["state"], Value("active"));
  run(1000);
  clickOn(s9);
  EXPECT_EQ(state(e), "pending");
  // Read after the click and compared exactly once the work has begun: the walk to the object must
  // cost the request no time.
  double left = e["eventTimer"].asNumber();
  ASSERT_TRUE(runUntil([&] { return s9["beingWorkedOnBy"].isTable(); }, 3000));
  EXPECT_EQ(e["eventTimer"].asNumber(), left);
  EXPECT_EQ(s9["appearance"]["state"], Value("use"));
  EXPECT_FALSE(asNode(s9)->clickable);
  ASSERT_TRUE(runUntil([&] { return e["eventStepsPassed"] == Value(1); }, 1000));
  EXPECT_TRUE(s9["appearance"]["state"].isNil());
  EXPECT_FALSE(allows(s9));  // outside a pending request the object refuses work
  level->finishShift();
  mainLoop().tick(16);
  EXPECT_TRUE(allows(s9));  // and works again after the event
}

// A product source used by a click or a work request hands out its products again once the
// event has ended, and is as clickable as it was before.
TEST_F(WorkRequests, ASourceUsedByARequestGivesProductsAgainAfterTheEvent) {
  for (const char* cls : {"RequestClickEvent", "RequestWorkEvent"}) {
    SCOPED_TRACE(cls);
    SetUp();
    // Built by hand, because event() declares s9 as a plain Object and here it must be a product
    // source.
    build({declare("TorCharacter", "lorisa", 600, 600), declare("Object", "guest", 1200, 700),
           declare("IngredientButton", "s9", 800, 400,
                   {{"ingredientName", "#s9"}, {"workPos", pointValue(800, 450)}}),
           declare(cls, "r", 0, 0,
                   {{"requester", "guest"},
                    {"requestObjectIDs", names({"s9"})},
                    {"requestInterval", 500},
                    {"eventSteps", 1}})});
    Value e = get("r"), s9 = get("s9");
    ASSERT_TRUE(requesting(e));
    // A click request takes ten clicks, a work request one click and the work that follows.
    for (int i = 0; i < (std::string(cls) == "RequestClickEvent" ? 10 : 1); ++i) clickOn(s9);
    ASSERT_TRUE(runUntil([&] { return e["ended"].truthy(); }, 5000));
    double before = onTray();  // the work request's own work hands out one
    EXPECT_TRUE(asNode(s9)->clickable);
    clickOn(s9);
    EXPECT_TRUE(runUntil([&] { return onTray() == before + 1; }, 5000));
  }
}

TEST_F(WorkRequests, AMissedBadMealCancelsTheRequestersTasksFirst) {
  Value e = event("BadMealEvent", {{"requestTime", 500}, {"failWhenMiss", true}});
  Value guest = get("guest");
  ASSERT_TRUE(requesting(e));
  // Lasts 60000 against a request time of 500, so it cannot be gone below by having finished.
  invoke(guest, "addTask", Value(record({{"class", "Task"}, {"duration", 60000}})));
  ASSERT_TRUE(first(invoke(global("taskSystem"), "hasTaskFor", guest)).truthy());
  ASSERT_TRUE(runUntil([&] { return state(e) == "waiting"; }, 600));
  EXPECT_FALSE(first(invoke(global("taskSystem"), "hasTaskFor", guest)).truthy());
  // A missed request adds a step without passing it.
  EXPECT_EQ(e["eventStepsAdded"], Value(1));
  EXPECT_EQ(e["eventStepsPassed"], Value(0));
}

TEST_F(WorkRequests, AnEurekaShowsTheRequestJustBeforeTheWorkersAnimation) {
  Value e = event("EurekaWorkEvent", {{"eurakaAnimationDuration", 400}});
  EXPECT_EQ(e["eurakaAnimation"], Value("eureka"));
  Value hero = global("hero");
  ASSERT_TRUE(runUntil([&] { return state(e) == "requestingPending"; }, 600));
  Value queue = first(invoke(global("taskSystem"), "getTasksFor", hero));
  std::vector<std::string> classes;
  for (size_t i = 1; i <= queue.asTable()->length(); ++i)
    classes.push_back(asTask(queue[double(i)])->recordClass);
  // The call that shows the request stands before the animation, so the request is already up when
  // the worker starts to play it.
  EXPECT_EQ(classes, (std::vector<std::string>{"CallTask", "PlayAnimationTask",
                                               "PlayDefaultAnimationTask"}));
  ASSERT_TRUE(runUntil([&] { return state(e) == "requesting"; }, 100));
  EXPECT_EQ(hero["currentAnimation"], Value("eureka"));
}

}  // namespace
}  // namespace lo::test
