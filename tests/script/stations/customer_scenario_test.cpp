// One customer group played through the one input path: it enters, sits at a table, orders,
// is served from a source the player clicks, eats, pays at the counter and leaves; the player
// cleans the table. Left alone, the same group leaves unserved when its mood runs out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/input.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_walk.h"
#include "platform/core/scene.h"
#include "platform/level/customer_walk.h"
#include "platform/level/level.h"
#include "platform/level/shift_score.h"
#include "platform/tasks/task_system.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

// Plays whole visits of a single customer group in a level built by play, driving the heroine with
// clicks and advancing frames until a condition holds. The level's observer appends each customer
// event to life, so a test can compare the complete order of a visit at its end. A guest or group
// has to be fetched while the customer is on the floor, because customer finds nothing once it has
// left; the held value stays readable afterwards. The tests differ mainly in how fast the mood
// drops and in whether the player serves the group.
class CustomerScenario : public StationLevel {
 protected:
  // Builds the level with its own stations and observer instead of the base fixture's play, so
  // entries in life carry no time or name. moodDropTime sets the patience: 10000 leaves time to
  // serve the group in a normal mood, 1000 lets the mood run out first.
  Ref<Level> play(double moodDropTime) {
    auto objects = Table::make();
    objects->push(place(
        "EntranceStation", "entrance", 100, 800,
        {{"queue", "entranceLeft"}, {"spawnPositions", Value(list({pointValue(100, 800)}))}}));
    objects->push(place("TableStation", "table", 400, 600,
                        {{"queue", "queueSeat"}, {"chairsIds", Value(list({Value("chair")}))}}));
    objects->push(place("Chair", "chair", 400, 700,
                        {{"workPos", pointValue(400, 700)}, {"clickable", false}}));
    objects->push(place("OrderingStation", "counter", 700, 800, {{"queue", "queueCounter"}}));
    objects->push(place("ExitStation", "exit", 900, 800, {{"queue", "exitLeft"}}));
    objects->push(place("IngredientButton", "dresses", 1000, 1000, {{"ingredientName", "#d1"}}));
    // The order belongs to the seat step. The counter is an OrderingStation too, so placeOrder is
    // false there and the group only pays. The product group "dress" holds just "#d1", which makes
    // the order predictable.
    auto steps = list({rec({{"station", "entranceLeft"}}),
                       rec({{"station", "queueSeat"},
                            {"order", rec({{"mandatory", Value(list({Value("dress")}))}})}}),
                       rec({{"station", "queueCounter"}, {"placeOrder", false}}),
                       rec({{"station", "exitLeft"}, {"mandatory", true}})});
    // The five mood bonuses all differ, so the amount paid shows which band was applied. "#d1"
    // declares no points and falls back to defaultProductValue, 7.
    auto desc = record({{"autoStartShift", true},
                        {"objects", Value(objects)},
                        {"values", rec({{"startMood", 3},
                                        {"defaultProductValue", 7},
                                        {"maxTraySize", 4},
                                        {"levelDuration", 60000},
                                        {"checkoutBonusMoodAngry", 1},
                                        {"checkoutBonusMoodAnnoyed", 2},
                                        {"checkoutBonusMoodNormal", 20},
                                        {"checkoutBonusMoodHappy", 40},
                                        {"checkoutBonusMoodEcstatic", 80},
                                        {"quickBonus", 5},
                                        {"moneyFullOrderAtOncePerProduct", 3},
                                        {"cleanBonus", 10}})},
                        {"characterTypes", rec({{"default", rec({{"thinkTime", 1000},
                                                                 {"eatingTime", 2000},
                                                                 {"width", 80},
                                                                 {"height", 80},
                                                                 {"moodDropTime", moodDropTime}})},
                                                {"regular", rec({})}})},
                        {"customerBehaviours", rec({{"seat", Value(steps)}})},
                        {"productGroups", rec({{"dress", Value(list({Value("#d1")}))}})},
                        {"productSettings", rec({{"#d1", rec({})}})},
                        {"scores", Value(list({Value(list({Value(30), Value(45), Value(100)}))}))},
                        {"triggers", Value(list({rec({{"trigger", "spawn"},
                                                      {"delay", 100},
                                                      {"behaviourID", "seat"},
                                                      {"traits", "regular"},
                                                      {"orderSize", 1}})}))}});
    LevelObserver observer;
    // The callback captures the fixture, so the level must not report customers after the fixture
    // is gone.
    observer.customer = [this](double, const Value&, const std::string& what) {
      life.push_back(what);
    };
    Ref<Level> level = buildLevel(desc, observer);
    return level;
  }

  // Returns the first live customer, recognised by its group table, or nil if there is none. Tests
  // poll it from the first frame, before the spawn at 100 ms, and index the result even when it is
  // nil.
  static Value customer(Level& level) {
    Value found;
    walkTree(level.gameLayer.get(), [&](Table* t) {
      if (!isObsolete(t) && classOf(t) && Value(t)["group"].isTable()) found = Value(t);
      // True ends the walk at the first match; one group of one customer is all that is spawned.
      return found.isTable();
    });
    return found;
  }
};

TEST_F(CustomerScenario, AServedGroupPaysTheFormulaAndTheCleanedTableExtendsTheChain) {
  Ref<Level> level = play(10000);
  Value table = object(*level, "table");
  ASSERT_TRUE(runUntil([&] { return customer(*level)["orderBalloon"].isTable(); }));
  Value guest = customer(*level);
  EXPECT_EQ(guest["x"], Value(400));  // seated on the chair
  clickOn(object(*level, "dresses"));
  Value tray = first(invoke(Value(level), "getDefaultTray"));
  // The dress has to be on the tray before the guest is clicked, or there would be nothing to
  // serve.
  ASSERT_TRUE(runUntil([&] { return first(invoke(tray, "getProductCount")) == Value(1); }));
  clickOn(guest);
  ASSERT_TRUE(runUntil([&] { return table["isDirty"].truthy(); }));
  EXPECT_EQ(first(invoke(tray, "getProductCount")), Value(0));
  // The mood is read before the group reaches the counter. Moods round up to a band, so anything
  // above 2 and up to 3 earns the normal bonus of 20.
  Value group = guest["group"];
  double mood = group["mood"].asNumber();
  EXPECT_GT(mood, 2);  // normal: the band the checkout bonus below is of
  EXPECT_LE(mood, 3);
  ASSERT_TRUE(runUntil([&] { return group["left"].truthy(); }));
  // points 7 + normal mood 20 + quick 5 + a whole order of one at once 3
  EXPECT_EQ(group["paid"], Value(35));
  EXPECT_TRUE(mainLoop().now() > 0);
  clickOn(table);
  ASSERT_TRUE(runUntil([&] { return !table["isDirty"].truthy(); }));
  EXPECT_EQ((*level)["cleanChain"], Value(1));
  // The 35 paid plus the cleanBonus of 10; the first cleaning of a chain earns no extra.
  EXPECT_EQ((*level)["score"], Value(45));
  // A score equal to a threshold earns its star: 45 meets 30 and 45 but not 100.
  EXPECT_EQ(starsFor(*level, 45), 2);
  EXPECT_EQ(happenings("CustomerGroupLeave"), 1);
  EXPECT_EQ(happenings("DirtyStation"), 1);
  EXPECT_EQ(happenings("CleanStation"), 1);
  EXPECT_FALSE(customer(*level).isTable());  // nothing left on the floor
  EXPECT_EQ(life, (std::vector<std::string>{"enter", "occupy entrance", "occupy table", "order #d1",
                                            "served", "occupy counter", "pay 35", "occupy exit",
                                            "leave"}));
  // The streamed front() is evaluated only when the expectation fails, that is when the list has
  // an entry.
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

TEST_F(CustomerScenario, AGroupLeftAloneLeavesUnservedWhenItsMoodRunsOut) {
  Ref<Level> level = play(1000);
  ASSERT_TRUE(runUntil([&] { return customer(*level)["orderBalloon"].isTable(); }));
  // Kept now, because the group can no longer be reached through customer after it leaves.
  Value group = customer(*level)["group"];
  ASSERT_TRUE(runUntil([&] { return group["left"].truthy(); }));
  EXPECT_EQ(group["mood"], Value(0));
  // Nil rather than 0: the group never got as far as paying.
  EXPECT_TRUE(group["paid"].isNil());
  EXPECT_EQ((*level)["score"], Value(0));
  EXPECT_EQ(happenings("CustomerGroupLeave"), 1);
  EXPECT_FALSE(object(*level, "table")["isDirty"].truthy());
  EXPECT_FALSE(customer(*level).isTable());
  // After "unserved" the group goes straight to the exit, passing over the counter step that still
  // lay ahead.
  EXPECT_EQ(life, (std::vector<std::string>{"enter", "occupy entrance", "occupy table", "order #d1",
                                            "unserved", "occupy exit", "leave"}));
}

// The heroine is on her way to the customer when the group gives up: she stops, refuses nothing,
// and a click on the leaving customer sends her nowhere.
TEST_F(CustomerScenario, WorkOnACustomerWhoseGroupLeavesIsCalledOff) {
  Ref<Level> level = play(10000);
  std::vector<std::string> work;
  // Set after the level is built, and captures a local by reference, so it is valid only while
  // this test body runs.
  level->observer.work = [&](double, const char* what, const Value&, const Value&) {
    work.push_back(what);
  };
  ASSERT_TRUE(runUntil([&] { return customer(*level)["orderBalloon"].isTable(); }));
  Value guest = customer(*level), hero = global("hero");
  clickOn(object(*level, "dresses"));
  Value tray = first(invoke(Value(level), "getDefaultTray"));
  ASSERT_TRUE(runUntil([&] { return first(invoke(tray, "getProductCount")) == Value(1); }));
  auto heroTasks = [&] { return taskSystem()->tasksFor(hero)->length(); };
  clickOn(guest);
  // clickOn runs just two frames: enough for the heroine to take the task, too few for her to
  // reach the guest.
  ASSERT_EQ(heroTasks(), 1u);
  // Called directly instead of waiting for the mood to run out, so the group gives up while she is
  // still walking.
  leaveUnserved(*level, guest["group"]);
  run(500);
  // Taken once she has stopped, as the reference for the second click, which must not move her.
  double x = hero["x"].asNumber();
  EXPECT_EQ(heroTasks(), 0u);
  clickOn(guest);
  run(500);
  EXPECT_EQ(heroTasks(), 0u);
  EXPECT_EQ(hero["x"].asNumber(), x);
  // The called-off work reports neither a start nor a finish, since she never arrived at the
  // guest.
  EXPECT_EQ(work, (std::vector<std::string>{"start", "finish"}));  // the dress only
}

}  // namespace
}  // namespace lo::test
