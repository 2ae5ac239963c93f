// Triggers: the routing order, spawn parameters, the names the level answers, faults as assertions.
#include "level_test_support.h"
#include "platform/core/main_loop.h"

namespace lo::test {
namespace {

// Fixture with a built level whose description knows one customer behaviour, "b", so the entries
// from spawnEntry() name a behaviour that exists. Handlers along the trigger route are swapped for
// recorders, which note their label in calls and their arguments in lastArgs.
class Triggers : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("customerBehaviours"), obj({{"b", Value(Table::make())}}));
    level = build(desc);
    self = Value(level);
    // The engine's own handling of Level, recorded.
    getClass("Level")->rawset(Value("handleTrigger"), recorder("engine"));
  }
  // Sends a trigger the way scripts do and returns the first result. Without an entry, nil is
  // passed on.
  Value fire(const char* name, Value e = Value()) {
    return first(invoke(self, "fireTrigger", name, e));
  }
  Value spawnEntry() { return obj({{"behaviourID", "b"}, {"traits", "T"}, {"orderSize", 1}}); }
  // The child added last to the system layer, which is the newest group, or nil while the layer is
  // empty.
  Value groups() {
    return level->systemLayer->children().empty() ? Value()
                                                  : Value(level->systemLayer->children().back());
  }
  Ref<Level> level;
  Value self;
};

TEST_F(Triggers, RoutingOrderEventThenTaskSystemThenLevel) {
  // The recorder answers "taken", a truthy value, which ends the routing: the task system is not
  // asked and the spawn itself does not happen.
  level->set(Value("event"), obj({{"handleTrigger", recorder("event", "taken")}}));
  setGlobal("taskSystem", obj({{"handleTrigger", recorder("tasks", "taken")}}));
  EXPECT_EQ(fire("spawn", spawnEntry()).str(), "taken");
  EXPECT_EQ(calls, (std::vector<std::string>{"event"}));
  EXPECT_TRUE(level->systemLayer->children().empty());  // no group made

  calls.clear();
  // An answer of false counts as not handled, so the task system gets its turn.
  level->set(Value("event"), obj({{"handleTrigger", recorder("event", false)}}));
  EXPECT_EQ(fire("anything").str(), "taken");
  EXPECT_EQ(calls, (std::vector<std::string>{"event", "tasks"}));
  ASSERT_GE(lastArgs.size(), 3u);
  EXPECT_TRUE(lastArgs[2].isTable());  // an empty entry stands in for a missing one

  calls.clear();
  // With no answer from the event or the task system, the name reaches the Level class's own
  // handler, whose nil is the result.
  setGlobal("taskSystem", obj({{"handleTrigger", recorder("tasks")}}));
  EXPECT_TRUE(fire("unknownName", obj({{"x", 1}})).isNil());
  EXPECT_EQ(calls, (std::vector<std::string>{"event", "tasks", "engine"}));
  EXPECT_EQ(lastArgs[1].str(), "unknownName");
}

TEST_F(Triggers, SpawnMergesParamsAndHonoursClockSprite) {
  Value e = spawnEntry();
  // The params come as text and override the entry's own fields: orderSize goes from 1 to 3.
  e.asTable()->set(Value("params"), "{orderSize = 3}");
  fire("spawn", e);
  EXPECT_EQ(e["orderSize"].asNumber(), 3);  // the entry keeps the merged value
  Value group = groups();
  ASSERT_TRUE(group.isTable());
  EXPECT_EQ(group["main"]["orderSize"].asNumber(), 3);
  EXPECT_EQ(group["mood"].asNumber(), 3);  // the engine's onInitialized ran

  Value bad = spawnEntry();
  // Params that do not parse to a table are passed over. The group is still made, with the entry's
  // own orderSize of 1.
  bad.asTable()->set(Value("params"), "not a table");
  fire("spawn", bad);
  EXPECT_EQ(level->systemLayer->children().size(), 2u);
  EXPECT_EQ(groups()["main"]["orderSize"].asNumber(), 1);

  // An entry with clockSprite set makes no group, so the layer stays at two children.
  Value clock = spawnEntry();
  clock.asTable()->set(Value("clockSprite"), true);
  EXPECT_TRUE(fire("spawn", clock).isNil());
  EXPECT_EQ(level->systemLayer->children().size(), 2u);
}

TEST_F(Triggers, EveryNameTheLevelAnswers) {
  Value hero = global("hero");
  hero.asTable()->set(Value("handleTrigger"), recorder("hero"));
  level->gameLayer->rawset(Value("handleTrigger"), recorder("game"));
  Value tray = first(invoke(self, "getTray", hero));
  Value mice =
      Value(list({obj({{"doShow", recorder("mouse1")}}), obj({{"doShow", recorder("mouse2")}}),
                  obj({{"doShow", recorder("mouse3")}})}));
  level->set(Value("mice"), mice);
  // Fixes the next random draw at 2. The draws list below shows one draw with the argument 3, the
  // number of mice, so mouse2 is the one shown.
  scriptRandom({2});

  // The function gets the level as its second argument, which lets it fire triggers in turn.
  fire("call", obj({{"func", recorder("func")}}));
  EXPECT_EQ(lastArgs[1], self);
  // The entry's type is what the object's handler receives as the name. Without a type, as for
  // "game" below, it receives the trigger's own name, "object".
  fire("object", obj({{"name", "hero"}, {"type", "door_open"}}));
  EXPECT_EQ(lastArgs[1].str(), "door_open");
  fire("object", obj({{"name", "game"}}));
  EXPECT_EQ(lastArgs[1].str(), "object");
  fire("object", obj({{"name", "nobody"}}));
  fire("object", obj({{"x", 1}}));  // without a name: the engine's handling
  // The hero's tray fades over the entry's duration (0 by default).
  fire("hideTray");
  mainLoop().tick(16);
  EXPECT_EQ(tray["alpha"].asNumber(), 0);
  // After 160 of 320 ms the tray is about half faded in. The next 200 ms go past the end, where
  // alpha must stop at exactly 1.
  fire("showTray", obj({{"duration", 320}}));
  mainLoop().tick(160);
  EXPECT_GT(tray["alpha"].asNumber(), 0.1);
  EXPECT_LT(tray["alpha"].asNumber(), 0.9);
  mainLoop().tick(200);
  EXPECT_EQ(tray["alpha"].asNumber(), 1);
  fire("spawnMouse");
  EXPECT_EQ(draws, (std::vector<std::vector<double>>{{3}}));
  // Five labels for all the triggers so far: of the entries for "nobody" and without a name, just
  // one reached the engine.
  EXPECT_EQ(calls, (std::vector<std::string>{"func", "hero", "game", "engine", "mouse2"}));

  // Without a list of mice the level falls back to its single mouse.
  level->set(Value("mice"), Value());
  level->set(Value("mouse"), obj({{"doShow", recorder("single")}}));
  fire("spawnMouse");
  EXPECT_EQ(calls.back(), "single");

  fire("startShift");
  EXPECT_TRUE(level->shiftStarted);
  fire("finishShift");
  EXPECT_TRUE(level->shiftFinished);
  // The level does not end within finishShift itself, so up to five frames are allowed for it.
  for (int i = 0; i < 5 && !level->levelEnded; ++i) mainLoop().tick(16);
  EXPECT_TRUE(level->levelEnded);  // after the post-shift animation's call step
}

TEST_F(Triggers, FaultsAreAssertionsNotCrashes) {
  // A missing func and one that is not callable give the same message, and the test goes on after
  // both.
  fire("call", obj({{"x", 1}}));
  fire("call", obj({{"func", "not callable"}}));
  setGlobal("hero", obj({{"name", "trayless"}}));
  fire("showTray");
  EXPECT_EQ(rt().assertions, (std::vector<std::string>{"Trigger 'call' has no callable 'func'",
                                                       "Trigger 'call' has no callable 'func'",
                                                       "Actor 'table' does not have a tray!"}));
}

TEST_F(Triggers, RemovingAProductAsksTheSourceThenTheEvent) {
  // Builds a handler that returns two results: a value and a flag telling whether that value
  // settles the matter.
  auto answer = [](Value v, Value flag) {
    return fn([v, flag](Args) -> Values { return {v, flag}; });
  };
  Value product = obj({{"source", obj({{"onRemoveProductFromTray", answer("source", true)}})}});
  level->set(Value("event"), obj({{"onRemoveProductFromTray", answer("event", true)}}));
  EXPECT_EQ(first(invoke(self, "onRemoveProductFromTray", 1, product)).str(), "source");
  // With a false flag the source's value is just a fallback. The event's value then wins whatever
  // its own flag says, and the source's returns when there is no event. With neither, the result
  // is nil.
  product.asTable()->set(Value("source"),
                         obj({{"onRemoveProductFromTray", answer("source", false)}}));
  EXPECT_EQ(first(invoke(self, "onRemoveProductFromTray", 1, product)).str(), "event");
  level->set(Value("event"), obj({{"onRemoveProductFromTray", answer("event", false)}}));
  EXPECT_EQ(first(invoke(self, "onRemoveProductFromTray", 1, product)).str(), "event");
  level->set(Value("event"), Value());
  EXPECT_EQ(first(invoke(self, "onRemoveProductFromTray", 1, product)).str(), "source");
  EXPECT_TRUE(first(invoke(self, "onRemoveProductFromTray", 1, obj({}))).isNil());
}

}  // namespace
}  // namespace lo::test
