// The order tasks of a scripted side objective on a playing level: a story character orders
// products or a minigame service; the steps go to a recorded running event.
#include <gtest/gtest.h>

#include "platform/tasks/task_system.h"
#include "tests/script/minigames/minigame_fixture.h"

namespace lo::test {
namespace {

// Fixture that puts a character on a playing level and replaces what an order task reports to.
// passStep, failStep and createAnimation all write to the one list `steps`, so a test can check
// their order relative to each other. In this fixture frames counts ticks of 16 ms, not
// milliseconds.
class OrderTasks : public MinigameLevel {
 protected:
  void SetUp() override {
    MinigameLevel::SetUp();
    // The character starts out not clickable, so that a test can see the order task switch this on
    // and, at its end, off again.
    Value decl = place("Object", "sophie", 600, 700, {{"clickable", false}});
    actor = first(invoke(Value(level->gameLayer), "addChild", decl));
    Value event = rec({});
    for (const char* op : {"passStep", "failStep"})
      event.asTable()->rawset(Value(op), fn([this, op](Args) -> Values {
                                // `op` is captured by value; it points to a string literal, so it
                                // stays valid after the loop.
                                steps.push_back(op);
                                return {};
                              }));
    setGlobal("ActiveEvent", event);
    Value ts = global("taskSystem");
    // The raw entry on the table hides the real createAnimation. Argument 1 is the name of the
    // animation, which is logged instead of played; argument 0 is not used.
    ts.asTable()->rawset(Value("createAnimation"), fn([this](Args a) -> Values {
                           steps.push_back("animation " + toText(arg(a, 1)));
                           return {};
                         }));
    // The minigame "stitch" has a single button, so one press completes it.
    define("stitch", {button(0)});
    globalTable("productManager");
  }
  // Runs the task on the actor (nothing else of the actor's queue waits before it) or alone.
  Value add(Ref<Table> record, bool onActor = true) {
    // The caller's record itself is changed here; nothing is copied. Tasks that run without a
    // character pass onActor = false and get no actor field.
    if (onActor) record->rawset(Value("actor"), actor);
    current = first(invoke(global("taskSystem"), "addTask", Value(record)));
    // One tick lets the task start, so its balloon or dialog can be read as soon as add returns.
    mainLoop().tick(16);
    return current;
  }
  // Reads from `current`, the task added last. After a second call of add, balloon, slots and
  // timeBar therefore speak of the newer task.
  Value balloon() const { return current["orderBalloon"]; }
  double slots() const { return balloon()["slotCount"].asNumber(); }
  bool timeBar() const {
    // Also gives false when the task has no balloon or the balloon has no bar, so a false result
    // covers a missing bar as well as a hidden one.
    GameNode* bar = asNode(balloon()) ? asNode(balloon())->findChild("timeBar") : nullptr;
    return bar && bar->visible;
  }
  Value tray() const { return first(invoke(Value(level), "getTray", global("hero"))); }
  void carry(const char* product) const {
    invoke(tray(), "commitProduct", global("hero"), product);
  }
  // The heroine's work on the actor starts (as the work task's first step does).
  bool workStarts() const {
    // The handler gets a bare record with just the heroine as actor. A true result means that the
    // work may start; for a product order the same call also hands over what the tray holds.
    Value work = rec({{"actor", global("hero")}});
    return first(invoke(actor, "onWorkStart", work)).truthy();
  }
  static bool running(const Value& task) { return asTask(task)->running(); }
  Value actor, current;
  std::vector<std::string> steps;
};

TEST_F(OrderTasks, AFullProductOrderPassesItsStepWhenTheLastProductIsDelivered) {
  Value task = add(record({{"class", "ProductTask"},
                           {"productNames", Value(list({"#d1", "#d2"}))},
                           {"timeOrder", 12000},
                           {"onPassedAnimation", "thanks"}}));
  EXPECT_EQ(slots(), 2);
  EXPECT_TRUE(timeBar());
  EXPECT_TRUE(actor["clickable"].truthy());
  // Ten ticks are 160 ms, enough to see the clock go down from 12000.
  frames(10);
  EXPECT_LT(task["productTimeOrder"].asNumber(), 12000);
  EXPECT_FALSE(workStarts());  // nothing ordered on the tray
  carry("#d1");
  // A single call does the whole delivery: the slots go from 2 to 1, the count of delivered
  // products becomes 1 and the tray is empty again.
  EXPECT_TRUE(workStarts());
  EXPECT_EQ(slots(), 1);
  EXPECT_EQ(task["numDeliveredProducts"], Value(1));
  EXPECT_EQ(first(invoke(tray(), "getProductCount")), Value(0));
  carry("#d2");
  EXPECT_TRUE(workStarts());
  frames(1);
  EXPECT_FALSE(running(task));
  // The step is passed before the animation is created. A minigame order does it the other way
  // round.
  EXPECT_EQ(steps, (std::vector<std::string>{"passStep", "animation thanks"}));
  EXPECT_FALSE(asNode(balloon())->visible);
}

TEST_F(OrderTasks, AProductOrderWithoutATimeWaitsWithoutABar) {
  Value task = add(record({{"class", "ProductTask"}, {"productNames", Value(list({"#d1"}))}}));
  // 5000 ticks are 80 seconds, far longer than the times given to the orders in the other tests.
  frames(5000);
  EXPECT_TRUE(running(task));
  EXPECT_FALSE(timeBar());
  EXPECT_TRUE(steps.empty());
}

TEST_F(OrderTasks, AdditiveProductsJoinOneByOneAndTheClockStartsWithTheLast) {
  Value task = add(record({{"class", "ProductTask"},
                           {"productNames", Value(list({"#d1", "#d1", "#d2"}))},
                           {"timeOrder", 5000},
                           {"additiveProduct", true},
                           {"timeOrderAdditiveProduct", 1000}}));
  // Just the first of the three products is ordered at the start; the others join 1000 ms apart.
  EXPECT_EQ(slots(), 1);
  EXPECT_FALSE(task["canStartTimer"].truthy());
  // 62 ticks are 992 ms and must not be enough; the next tick makes 1008 ms and brings the second
  // slot.
  frames(62);  // 992 ms
  EXPECT_EQ(slots(), 1);
  frames(1);
  EXPECT_EQ(slots(), 2);
  // The order's time is still the full 5000, since the clock has to wait until the last product
  // has joined.
  EXPECT_EQ(task["productTimeOrder"], Value(5000));
  frames(63);
  EXPECT_EQ(slots(), 3);
  EXPECT_TRUE(task["canStartTimer"].truthy());
  EXPECT_TRUE(timeBar());
  // 320 ticks are 5120 ms, just past the 5000 ms that began to run with the third product.
  frames(320);
  EXPECT_FALSE(running(task));
  EXPECT_TRUE(steps.empty());  // no failed step asked for
}

TEST_F(OrderTasks, AnEndedOrderTaskLeavesItsActorAsItFoundIt) {
  // One function value is used for all three handlers, so the checks below can tell by comparison
  // whether the very same handler came back.
  Value own = fn([](Args) -> Values { return {}; });
  struct Case {
    bool clickable;
    bool ownHandlers;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    Table& a = *actor.asTable();
    a.set(Value("clickable"), c.clickable);
    // Setting nil removes the raw entry, so the first case starts with no handlers of the actor's
    // own.
    for (const char* k : {"onClick", "onWorkStart", "allowWork"})
      a.rawset(Value(k), c.ownHandlers ? own : Value());
    for (const char* cls : {"ProductTask", "MinigameTask"}) {
      // The record carries the fields of both classes, so the same one serves the product order
      // and the minigame order.
      Value task = add(record({{"class", cls},
                               {"productNames", Value(list({"#d1"}))},
                               {"minigameName", "stitch"},
                               {"timeOrder", 100}}));
      EXPECT_NE(a.rawget(Value("onClick")), own);
      // Ten ticks are 160 ms, past the time of 100 ms, so the task ends by running out and not by
      // a delivery.
      frames(10);
      ASSERT_FALSE(running(task)) << cls;
      EXPECT_EQ(a.get(Value("clickable")).truthy(), c.clickable) << cls;
      // The reads are raw, so a handler left behind on the actor cannot be mistaken for one
      // inherited from its class, nor hidden by it.
      for (const char* k : {"onClick", "onWorkStart", "allowWork"})
        EXPECT_EQ(a.rawget(Value(k)), c.ownHandlers ? own : Value()) << cls << " " << k;
      // The task must not leave its saved copy of the old handler on the actor, or the next order
      // would find a stale one.
      EXPECT_TRUE(a.rawget(Value("previous_onClick")).isNil());
    }
  }
}

TEST_F(OrderTasks, ABalloonTaskCoversTheActorsMarkAndPutsItBackWhenItEnds) {
  GameNode* me = asNode(actor);
  for (const char* cls : {"ProductTask", "MinigameTask", "AttentionBarTask"}) {
    // The mark hangs over the actor before the task starts, so the task has to put it aside for
    // its balloon.
    Value mark =
        first(invoke(actor, "createOverhead", rec({{"id", "exclamation"}, {"parent", actor}})));
    ASSERT_TRUE(asNode(mark)) << cls;
    Value task = add(record({{"class", cls},
                             {"productNames", Value(list({"#d1"}))},
                             {"minigameName", "stitch"},
                             {"timeOrder", 5000},
                             {"attentionBarTime", 5000}}));
    EXPECT_EQ(actor["overhead"], balloon()) << cls;
    EXPECT_EQ(asNode(mark)->parent(), nullptr) << cls;  // detached, not removed
    EXPECT_FALSE(asNode(mark)->deleted) << cls;
    // Ending the task directly avoids waiting out the 5000 ms and tests the clean-up on its own.
    invoke(task, "finish");
    ASSERT_FALSE(running(task)) << cls;
    EXPECT_EQ(actor["overhead"], mark) << cls;
    EXPECT_EQ(asNode(mark)->parent(), me) << cls;
    // Nothing else hangs over the actor: no blank overhead, no balloon left showing.
    for (const Ref<GameNode>& child : me->children())
      if (child.get() != asNode(mark))
        EXPECT_TRUE(child->name != "overhead" && !child->visible) << cls << " " << child->name;
    // Each class has to start from an actor with one new mark, so the restored one is taken away.
    invoke(actor, "removeOverhead");
  }
}

// Adds a minigame order to the fixture and remembers the task that holds the heroine during the
// work, so a test can check that she is let go in every way the order can end.
class MinigameTasks : public OrderTasks {
 protected:
  void SetUp() override {
    OrderTasks::SetUp();
    global("productManager")
        .asTable()
        ->rawset(Value("getProductMiniGame"), fn([](Args a) -> Values {
                   // "#stitch" leads to the minigame "stitch"; any other product gives nil,
                   // meaning no minigame.
                   return {arg(a, 1) == Value("#stitch") ? Value("stitch") : Value()};
                 }));
  }
  Value order(double timeOrder = 9000) {
    // failMinigameTaskFailStep is what makes a failed order log "failStep". Both animations are
    // named, so success and failure each leave two entries in `steps`.
    return add(record({{"class", "MinigameTask"},
                       {"minigameName", "stitch"},
                       {"minigameLocation", pointValue(800, 600)},
                       {"timeOrder", timeOrder},
                       {"failMinigameTaskFailStep", true},
                       {"onPassedAnimation", "thanks"},
                       {"onFailedAnimation", "sigh"}}));
  }
  // A click on the actor: the heroine walks there, and her work opens the minigame and holds her.
  Value startWork(const Value& task) {
    invoke(actor, "onClick");
    EXPECT_TRUE(runUntil([&] { return task["minigameDialog"].isTable(); }));
    // The holding task is read while the dialog is open and kept in the fixture, so that heroHeld
    // can still ask it after the order has ended.
    lastBlocking = task["MainTaskProductTask"];
    return task["minigameDialog"];
  }
  bool heroHeld() const {
    // Before startWork has run there is no holding task, and the result is false.
    Value blocking = lastBlocking;
    return blocking.isTable() && asTask(blocking)->running();
  }
  Value lastBlocking;
};

TEST_F(MinigameTasks, AClickStopsTheClockAndTheCompletedMinigamePassesTheStep) {
  Value task = order();
  EXPECT_EQ(global("CurrentMinigameTask"), task);
  EXPECT_TRUE(timeBar());
  // 250 ticks are 4000 ms, so 9000 - 4000 = 5000 should be left. The tolerance of 20 allows for
  // one tick.
  frames(250);  // 4 s
  double left = task["productTimeOrder"].asNumber();
  EXPECT_NEAR(left, 5000, 20);
  Value dialog = startWork(task);
  ASSERT_TRUE(dialog.isTable());
  EXPECT_TRUE(heroHeld());
  // 400 ticks are 6400 ms, more than the 5000 left. `left` was read before the click, so the equal
  // value afterwards shows that the walk to the character cost no time either.
  frames(400);  // past the order's time: the clock stopped for good
  EXPECT_EQ(task["productTimeOrder"].asNumber(), left);
  EXPECT_TRUE(running(task));
  press(element(dialog, 1)["button"]);
  framesToClose(dialog);
  EXPECT_FALSE(running(task));
  EXPECT_FALSE(heroHeld());
  // The animation comes before the step here, the reverse of a product order.
  EXPECT_EQ(steps, (std::vector<std::string>{"animation thanks", "passStep"}));
  EXPECT_TRUE(global("CurrentMinigameTask").isNil());
}

TEST_F(MinigameTasks, UnclickedTheOrderRunsOutOfTime) {
  Value task = order(1000);
  // 64 ticks are 1024 ms, just past the order's 1000 ms.
  frames(64);
  EXPECT_FALSE(running(task));
  EXPECT_EQ(steps, (std::vector<std::string>{"failStep", "animation sigh"}));
  EXPECT_TRUE(global("CurrentMinigameTask").isNil());
}

TEST_F(MinigameTasks, ALevelStageChangeReleasesTheHeldWorker) {
  Value task = order();
  startWork(task);
  // A new stage ends the order without a result: no step and no animation is logged, although the
  // record asks for a failed step.
  level->set(Value("levelStage"), 2);
  frames(1);
  EXPECT_FALSE(running(task));
  EXPECT_FALSE(heroHeld());
  EXPECT_TRUE(steps.empty());
}

TEST_F(MinigameTasks, ATimedOutMinigameReleasesTheTaskAndTheWorker) {
  Value task = order();
  Value dialog = startWork(task);
  // No button is pressed, so the dialog closes by running out of its own time and reports
  // `failed`.
  framesToClose(dialog);
  EXPECT_TRUE(dialog["failed"].truthy());
  frames(1);
  EXPECT_FALSE(running(task));
  EXPECT_FALSE(heroHeld());
  EXPECT_EQ(steps, (std::vector<std::string>{"failStep", "animation sigh"}));
}

TEST_F(MinigameTasks, AnEarlierTaskIsNotLeftWaitingWhenASecondOneTakesOver) {
  Value first_ = order();
  Value dialog = startWork(first_);
  Value second =
      add(record({{"class", "Minigame_ImmediateTask"}, {"minigameName", "stitch"}}), false);
  EXPECT_EQ(global("CurrentMinigameTask"), second);
  // The button belongs to the first task's dialog, although the second task is already the current
  // one. The result has to go to the task that opened the dialog.
  press(element(dialog, 1)["button"]);
  framesToClose(dialog);
  frames(1);
  EXPECT_FALSE(running(first_));  // its own minigame passed: it ends as delivered
  EXPECT_FALSE(heroHeld());
  EXPECT_EQ(steps, (std::vector<std::string>{"animation thanks", "passStep"}));
  // The second minigame opens once the first is gone, and its dialog is now the level's active
  // one.
  Value next = second["minigameDialog"];
  EXPECT_EQ((*level)["activeMiniGame"], next);
  press(element(next, 1)["button"]);
  framesToClose(next);
  EXPECT_FALSE(running(second));
  EXPECT_TRUE(global("CurrentMinigameTask").isNil());
}

TEST_F(MinigameTasks, AnImmediateTaskEndsWhenItsMinigameCannotOpenOrTimesOut) {
  // No minigame named "unknown" is defined, so no dialog can open. The task must end by itself, or
  // it would wait for ever.
  Value none =
      add(record({{"class", "Minigame_ImmediateTask"}, {"minigameName", "unknown"}}), false);
  frames(1);
  EXPECT_FALSE(running(none));
  Value task =
      add(record({{"class", "Minigame_ImmediateTask"}, {"minigameName", "stitch"}}), false);
  Value dialog = task["minigameDialog"];
  framesToClose(dialog);
  frames(1);
  EXPECT_FALSE(running(task));
  // The record asks for no failed step, so the time-out leaves the log empty.
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(global("CurrentMinigameTask").isNil());
}

}  // namespace
}  // namespace lo::test
