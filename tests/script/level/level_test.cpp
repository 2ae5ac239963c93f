// The level runtime: build order, shift clock and delays, endless waves, lookups by name, memory.
#include "platform/level/level.h"

#include "platform/core/call_log.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "script/level/playback.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Builds levels from small descriptions, drives them frame by frame and compares what fires with
// exact times. The helpers make trigger entries whose delay counts from the previous firing; they
// go into the description, which build turns into a level or playShift plays to its end, returning
// lines of time and event. Expected times are multiples of the frame step, so a trigger due
// between two frames appears at the later one. The last tests feed in layouts that recurse and
// replay whole levels while counting live tables.
class LevelRuntime : public LevelTest {
 protected:
  // The default traits "T" name a character type that baseDesc defines.
  static Value spawnAt(double delay, const char* traits = "T") {
    return obj({{"trigger", "spawn"}, {"delay", delay}, {"behaviourID", "b"}, {"traits", traits}});
  }
  // Names such as "a" do nothing but show up in the playback, while "finishShift" also ends the
  // shift.
  static Value named(const char* name, double delay) {
    return obj({{"trigger", name}, {"delay", delay}});
  }
};

using Lines = std::vector<std::string>;

TEST_F(LevelRuntime, BuildOrderAndShiftStart) {
  ClassDef probe = scriptClass("OrderProbe", "GameNode");
  std::vector<std::string> order;
  for (const char* hook : {"onProductsInitialized", "onLevelInitialized", "onLevelStart"}) {
    std::string h = hook;
    // The hook's name is captured by value because h is gone after each pass, whereas order
    // outlives the level's calls.
    probe.method(hook, [&order, h](Args) -> Values {
      order.push_back(h);
      return {};
    });
  }
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("objects"), obj({{"1", obj({{"class", "OrderProbe"}})}}));
  desc->rawset(Value("triggers"), Value(list({spawnAt(0)})));
  Ref<Level> level = build(desc);
  EXPECT_EQ(order, (Lines{"onProductsInitialized", "onLevelInitialized"}));
  EXPECT_FALSE(level->shiftStarted);
  // 1600 ms pass, far more than the spawn's delay of 0, so it is the unstarted shift that holds it
  // back.
  for (int i = 0; i < 100; ++i) level->tick(16);
  EXPECT_TRUE(level->systemLayer->children().empty());  // nothing fires before "startShift"
  invoke(Value(level), "fireTrigger", "startShift");
  EXPECT_EQ(order.back(), "onLevelStart");
  EXPECT_EQ(level->systemLayer->children().size(), 1u);  // delay 0: at the shift's start
  EXPECT_EQ(global("level"), Value(level));
  EXPECT_EQ(global("levelDesc"), Value(desc));
  EXPECT_EQ(level->get(Value("characterTypes")), desc->rawget(Value("characterTypes")));

  desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  EXPECT_TRUE(build(desc)->shiftStarted);
}

TEST_F(LevelRuntime, DelaysCountFromThePreviousFiringAndTheShiftEnds) {
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawset(
      Value("triggers"),
      Value(list({named("a", 0), named("b", 100), named("c", 55), named("finishShift", 1000)})));
  // With 10 ms frames, c is due at 155 and fires at 160. The last trigger lands on 1160 whether
  // its 1000 is counted from 155 or from 160.
  Playback p = playShift(desc, 10);
  EXPECT_EQ(p.lines, (Lines{"0 trigger a", "100 trigger b", "160 trigger c",
                            "1160 trigger finishShift", "1160 shift end"}));
  EXPECT_TRUE(p.error.empty());
  EXPECT_TRUE(currentLevel()->levelEnded);

  desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawset(Value("triggers"), Value(list({named("a", 5000)})));
  // Nothing in the list finishes this shift, so the 10000 set in baseDesc ends it.
  p = playShift(desc, 100);
  EXPECT_EQ(p.lines, (Lines{"5000 trigger a", "10000 shift end"}));  // "levelDuration"
  // A list that runs past the clock: the shop stays open to serve its last arrival.
  desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawset(Value("triggers"), Value(list({named("a", 20000)})));
  // The clock's 10000 passes with the trigger still waiting; the shift ends 30000 after that
  // trigger fires.
  p = playShift(desc, 100);
  EXPECT_EQ(p.lines, (Lines{"20000 trigger a", "50000 shift end"}));
}

// An event's pause holds the shift's clock and not the main loop's: the observer hears both.
TEST_F(LevelRuntime, TheObserverHearsTheShiftClockStandStillWhileAnEventPausesIt) {
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawset(Value("triggers"), Value(list({named("a", 480), named("b", 480)})));
  Ref<Level> level = build(desc);
  std::vector<LevelTime> heard;
  level->observer.triggerFired = [&](LevelTime at, const Value&, const Value&) {
    heard.push_back(at);
  };
  auto frames = [](int n) {
    for (int i = 0; i < n; ++i) mainLoop().tick(16);
  };
  // 640 ms: a has fired at 480 and b is due at 960 on the shift's clock.
  frames(40);
  ASSERT_EQ(heard.size(), 1u);
  level->pausedForEvent = true;
  // Another 480 ms would bring the clock to 1120, past b's time, so hearing nothing shows that the
  // clock stood still.
  frames(30);
  EXPECT_EQ(heard.size(), 1u);
  level->pausedForEvent = false;
  // The clock goes on from 640, so b fires 320 ms into these frames.
  frames(40);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].shift, 480);
  EXPECT_EQ(heard[1].shift - heard[0].shift, 480);
  EXPECT_EQ(heard[1].loop - heard[0].loop, 960);  // the 30 paused frames too
}

TEST_F(LevelRuntime, EndlessWavesPlayInOrderAndRepeat) {
  Value w1 = Value(list({named("w1a", 100), named("w1b", 100)}));
  Value w2 = Value(list({named("w2", 50)}));
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("autoStartShift"), true);
  desc->rawset(Value("triggers"), Value(Table::make()));
  desc->rawset(Value("triggerWaves"), Value(list({w1, w2, w1})));
  // This replaces the values of baseDesc, levelDuration included. The rate rises by 0.5 per wave:
  // 200 ms at 1 use 200, 50 ms at 1.5 use 75, 200 ms at 2 use 400, and 50 ms at 2.5 use the last
  // 125 of the 800. That puts the end at 500, in the fourth wave, before its first trigger is due
  // at 550. Trigger delays are not shortened.
  desc->rawset(Value("values"),
               obj({{"endlessTime", 800}, {"endlessTimeSpeedIncreasePerWave", 0.5}}));
  Playback p = playShift(desc, 10);
  EXPECT_EQ(p.lines, (Lines{"100 trigger w1a", "200 trigger w1b", "250 trigger w2",
                            "350 trigger w1a", "450 trigger w1b", "500 shift end"}));
  // Each wave runs the clock faster; after the last wave the list starts again.
  EXPECT_EQ(currentLevel()->get(Value("EndlessWaveCount")).asNumber(), 4);
}

TEST_F(LevelRuntime, ValuesTraysAndObjectsByName) {
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("objects"),
               obj({{"1", obj({{"class", "TorCharacter"}, {"name", "lorisa"}, {"x", 5}})},
                    {"2", obj({{"class", "TorCharacter"}, {"name", "helper"}, {"hasTray", true}})},
                    {"3", obj({{"class", "Sprite"}, {"name", "shelf"}})}}));
  desc->rawget(Value("values")).asTable()->rawset(Value("fraction"), 2.7);
  Ref<Level> level = build(desc);
  Value self(level);
  EXPECT_EQ(first(invoke(self, "calcValue", "fraction")).asNumber(), 2.7);
  // The integer form drops the fraction, 2.7 to 2, where rounding would give 3.
  EXPECT_EQ(first(invoke(self, "calcValueI", "fraction")).asNumber(), 2);
  EXPECT_EQ(first(invoke(self, "calcValue", "missing", 5)).asNumber(), 5);
  EXPECT_EQ(first(invoke(self, "calcValueI", "missing")).asNumber(), 0);
  Value hero = global("hero");
  EXPECT_EQ(hero["x"].asNumber(), 5);  // the layout's heroine
  Value tray = first(invoke(self, "getTray", hero));
  // The heroine's tray doubles as the level's default one, and its size of 4 comes from
  // maxTraySize in the values.
  EXPECT_EQ(first(invoke(self, "getDefaultTray")), tray);
  EXPECT_EQ(tray["maxTraySize"].asNumber(), 4);
  Value helper = first(invoke(self, "getSpriteExt", "helper"));
  EXPECT_TRUE(first(invoke(self, "getTray", helper)).isTable());
  EXPECT_TRUE(first(invoke(self, "getTray", first(invoke(self, "getSpriteExt", "shelf")))).isNil());
  for (const char* layer : {"gameLayer", "guiLayer", "topLayer", "systemLayer"})
    EXPECT_TRUE(self[layer].isTable()) << layer;
  // The game's bar hands its own tray to the level as the heroine's.
  EXPECT_EQ(Value(asNode(global("guiBar"))->findChild("tray")), tray);
  // Registered after the first build, so only the next level's bar picks up this blueprint.
  globalTable("blueprints").rawset(Value("InGameUIDialog"), obj({{"name", "bar"}}));
  build(baseDesc());
  EXPECT_EQ(global("guiBar")["name"].str(), "bar");
  EXPECT_EQ(Value(asNode(global("guiBar"))->parent()), global("level")["guiLayer"]);
  // The helper belongs to the first level and can still look up values after the second is built;
  // startMood is 3 in both descriptions.
  EXPECT_EQ(first(invoke(helper, "calcValue", "startMood")).asNumber(), 3);
}

// Layout objects whose `objects` hold themselves, or that nest thousands of levels deep: the
// declaration that would recurse without end is skipped with an assertion naming it, and the
// level is built.
TEST_F(LevelRuntime, HostileObjectLayoutsAreCutWhereTheyRecurse) {
  // The result has one object more than levels, counting the top, so chain(99) is exactly 100
  // deep. Linking in a loop keeps the construction itself from recursing.
  auto chain = [](int levels) {
    Value top = obj({{"name", "link"}});
    Value at = top;
    for (int i = 0; i < levels; ++i) {
      Value next = obj({{"name", "link"}});
      at.asTable()->rawset(Value("objects"), Value(list({next})));
      at = next;
    }
    return top;
  };
  Value shelf = obj({{"class", "Sprite"}, {"name", "shelf"}});
  shelf.asTable()->rawset(Value("objects"), Value(list({shelf})));
  Value outer = obj({{"name", "outer"}});
  Value inner = obj({{"name", "inner"}, {"objects", Value(list({outer}))}});
  // Closes the loop: inner already refers to this same outer table.
  outer.asTable()->rawset(Value("objects"), Value(list({inner})));
  struct Case {
    const char* name;
    Value object;
    std::string assertion;
    size_t built;  // nodes made for the layout
  };
  std::vector<Case> cases = {
      {"among its own objects", shelf,
       "Level object 'shelf' is among its own objects; it is skipped there", 1},
      {"a loop of two", outer, "Level object 'outer' is among its own objects; it is skipped there",
       2},
      {"5000 levels deep", chain(5000),
       "Level object 'link' nests deeper than 100 levels of objects; it is skipped", 100},
      {"100 levels deep", chain(99), "", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The runtime is shared by the cases, so an earlier case's message would otherwise fail the
    // next one.
    rt().assertions.clear();
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("objects"), Value(list({c.object})));
    Ref<Level> level = build(desc);
    ASSERT_TRUE(level);
    EXPECT_EQ(rt().assertions, c.assertion.empty() ? Lines{} : Lines{c.assertion});
    size_t built = 0;
    // Walks down one child at a time, skipping the heroine, who is not in these layouts. Counting
    // one node per step works because each layout is a single line; for the loop of two it finds
    // outer and inner.
    for (GameNode* n = level->gameLayer.get(); n;) {
      GameNode* next = nullptr;
      for (const Ref<GameNode>& child : n->children())
        if (child->name != "lorisa") next = child.get();
      built += next ? 1 : 0;
      n = next;
    }
    EXPECT_EQ(built, c.built);
  }
}
}  // namespace
}  // namespace lo::test

namespace lo::test {
namespace {

// Levels built in the gameplay scene and played to their end with their story, one after
// another: each scene change runs the cycle collector, and nothing the engine recorded or the
// story's animations held keeps a level alive.
TEST_F(LevelRuntime, LevelAfterLevelKeepsMemoryFlat) {
  globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
  auto playOnce = [] {
    scenes().switchTo("game");
    // Taken right after the scene change and before anything new is built, so it counts what
    // earlier plays left behind.
    size_t live = Table::liveCount();
    Ref<Table> desc = LevelTest::baseDesc();
    desc->rawset(Value("autoStartShift"), true);
    desc->rawset(Value("customerBehaviours"), obj({{"b", Value(Table::make())}}));
    desc->rawset(Value("triggers"),
                 Value(list({obj({{"trigger", "spawn"},
                                  {"delay", 10},
                                  {"behaviourID", "b"},
                                  {"traits", "T"},
                                  {"groupSize", 3}}),
                             obj({{"trigger", "finishShift"}, {"delay", 10}})})));
    Playback p = playShift(desc, 10, {"tests/fixture_story_scene_animations", "tests"});
    EXPECT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.lines.back(), "2020 animation postShift end");
    invoke(global("hero"), "playSample", "sounds/bell");
    return live;
  };
  // Two plays go first, so tables made once and then kept are already part of the baseline.
  playOnce();
  playOnce();
  size_t before = playOnce();
  for (int i = 0; i < 20; ++i) playOnce();
  // This count is read at the start of the play, after all 20 repeats; one table kept per level
  // would raise it.
  EXPECT_LE(playOnce(), before);
  EXPECT_GT(callCount("stopLoopSample"), 0u);  // the level's end recorded its nodes
  EXPECT_LE(callLog().recent().size(), CallLog::kKept);
  // The newest recorded call has the heroine's name as its first argument.
  EXPECT_EQ(callLog().back().args[0].str(), "lorisa");
}

}  // namespace
}  // namespace lo::test
