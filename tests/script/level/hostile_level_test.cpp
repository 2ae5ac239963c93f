// Hostile level content: each case ends with an assertion or a reported error and the level
// still builds and plays to its end, never a crash, a hang or a runaway allocation.
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/reader.h"
#include "level_test_support.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_builder.h"
#include "platform/core/node_walk.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "platform/tasks/task.h"
#include "platform/tasks/task_system.h"
#include "script/level/playback.h"
#include "script/scenes/splash_scene.h"

namespace lo::test {
namespace {

using Lines = std::vector<std::string>;

class Hostile : public LevelTest {
 protected:
  // A description with the base types, a behaviour "b" and the fields of `extra`, whose text
  // is read as a content expression (`desc` names the description).
  Ref<Table> described(const std::string& extra) {
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("customerBehaviours"), obj({{"b", Value(Table::make())}}));
    setGlobal("desc", Value(desc));
    if (!extra.empty()) evaluate("table.copy_into(desc, " + extra + ", true, true)");
    return desc;
  }
  static bool logged(const std::vector<std::string>& log, const std::string& part) {
    for (const std::string& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  static std::vector<std::string> errors() {
    return std::vector<std::string>(engineErrors().begin(), engineErrors().end());
  }
  static std::vector<std::string> assertions() {
    return std::vector<std::string>(rt().assertions.begin(), rt().assertions.end());
  }
};

// Content that raises while the level is built or ends: the error names the hook and the
// object, and the build and the shift go on to the end of the level.
TEST_F(Hostile, ErrorsWhileTheLevelIsBuiltAreReportedAndTheBuildGoesOn) {
  struct Case {
    const char* name;
    std::string extra;  // fields of the description; `raise` is a function that raises
    std::string error;  // a part of the reported error
  };
  const std::string shift = "triggers = {{trigger = 'finishShift', delay = 100}}";
  const Case cases[] = {
      {"description hook", "{initializeLevel = raise, " + shift + "}",
       "initializeLevel of TorLevel: boom"},
      {"object's onLevelStart",
       "{objects = {{class = 'Sprite', name = 'sign', onLevelStart = raise}}, " + shift + "}",
       "onLevelStart of Sprite 'sign': boom"},
      {"object's init",
       "{objects = {{class = 'Sprite', name = 'sign', init = raise}}, " + shift + "}",
       "init of Sprite 'sign': boom"},
      {"object's onTick",
       "{objects = {{class = 'Object', name = 'box', onTick = raise}}, " + shift + "}",
       "onTick of Object 'box': boom"},
      {"shift end", "{createPostShiftAnimation = raise, " + shift + "}",
       "createPostShiftAnimation of TorLevel: boom"},
      {"trigger",
       "{triggers = {{trigger = 'call', delay = 10, func = raise}, {trigger = 'finishShift', "
       "delay = 100}}}",
       "fireTrigger of TorLevel: boom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quietGame();
    setGlobal("raise", fn([](Args) -> Values { throw ScriptError("boom"); }));
    Ref<Table> desc = described(c.extra);
    desc->rawset(Value("autoStartShift"), true);
    Playback p = playShift(desc, 50);
    EXPECT_TRUE(logged(errors(), c.error)) << (errors().empty() ? "" : errors().front());
    EXPECT_EQ(p.error, "");
    ASSERT_NE(currentLevel(), nullptr);
    EXPECT_TRUE(currentLevel()->levelEnded);
    EXPECT_NE(findNodeByName(currentLevel(), "lorisa"), nullptr);  // the build went on
  }
}

// Data the build copies deeply, nested past the copy's limit, is reported, not thrown out.
TEST_F(Hostile, SettingsNestedPastTheLimitAreReported) {
  Ref<Table> deep = Table::make(), innermost = deep;
  for (int i = 0; i < 1100; ++i) {
    Ref<Table> next = Table::make();
    innermost->rawset(Value("n"), Value(next));
    innermost = next;
  }
  Ref<Table> desc = described("{autoStartShift = true}");
  desc->rawset(Value("productSettings"), obj({{"#a", Value(deep)}}));
  Playback p = playShift(desc, 100);
  EXPECT_TRUE(logged(errors(), "initializeLevel of TorLevel"));
  EXPECT_EQ(p.error, "");
  EXPECT_TRUE(currentLevel()->levelEnded);
}

// Values the level refuses with an assertion naming the key or the position.
TEST_F(Hostile, RefusedLevelContentNamesTheKey) {
  struct Case {
    const char* name;
    std::string extra;
    std::string assertion;
  };
  const Case cases[] = {
      {"duration nan", "{values = {levelDuration = 0/0}}", "'levelDuration' is not a finite time"},
      {"duration inf", "{values = {levelDuration = 1/0}}", "'levelDuration' is not a finite time"},
      {"endless time",
       "{triggerWaves = {{{trigger = 'x', delay = 5}}}, values = {endlessTime = 1/0}}",
       "'endlessTime' is not a finite time"},
      {"delay", "{triggers = {{trigger = 'spawn', delay = 1/0}}}", "'delay' is not a finite time"},
      {"hole", "{triggers = {{trigger = 'a'}, [3] = {trigger = 'c'}}}",
       "'triggers' has a hole at position 2"},
      {"wave hole", "{triggerWaves = {{{trigger = 'a'}, [3] = {trigger = 'c'}}}}",
       "'triggerWaves' 1 has a hole at position 2"},
      {"method", "{initializeLevel = 5}", "'initializeLevel' is no function"},
      {"group size",
       "{triggers = {{trigger = 'spawn', behaviourID = 'b', traits = 'T', "
       "groupSize = 1e300}}}",
       "groupSize 1e+300"},
      {"group nan",
       "{triggers = {{trigger = 'spawn', behaviourID = 'b', traits = 'T', "
       "groupSize = 0/0}}}",
       "cannot have groupSize"},
      {"group million",
       "{triggers = {{trigger = 'spawn', behaviourID = 'b', traits = 'T', "
       "groupSize = 1e6}}}",
       "groupSize 1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quietGame();
    Ref<Table> desc = described(c.extra);
    desc->rawset(Value("autoStartShift"), true);
    Ref<Level> level = build(desc);
    mainLoop().tick(16);
    EXPECT_TRUE(logged(assertions(), c.assertion)) << ::testing::PrintToString(assertions());
    EXPECT_TRUE(std::isfinite(level->levelDuration));
    EXPECT_TRUE(level->systemLayer->children().empty());  // nothing spawned
    EXPECT_TRUE(level->get(Value("initializeLevel")).isCallable());
  }
}

// Endless waves that would play round after round in one frame wait for the next frame.
TEST_F(Hostile, WavesWithNothingToWaitForPlayOnceAFrame) {
  for (const char* waves : {"{{{trigger = 'w', delay = 0}}, {{trigger = 'v'}}}", "{{1, 'x'}}"}) {
    SCOPED_TRACE(waves);
    quietGame();
    Ref<Table> desc = described(std::string("{triggerWaves = ") + waves + "}");
    desc->rawset(Value("autoStartShift"), true);
    int fired = 0;
    LevelObserver o;
    o.triggerFired = [&](LevelTime, const Value&, const Value&) { ++fired; };
    Ref<Level> level = buildLevel(desc, o);
    for (int i = 0; i < 10; ++i) mainLoop().tick(16);
    EXPECT_LE(fired, 30);  // at most a round of both waves a frame
    EXPECT_FALSE(level->shiftFinished);
  }
}

TEST_F(Hostile, DifficultyTableThatContainsItselfIsRefused) {
  Ref<Table> table = Table::make();
  table->rawset(Value(0), Value(2));
  table->rawset(Value(1), Value(table));
  Value embed = global("getInterpolatedEmbedValue");
  const Value one[] = {Value(table), Value(1), Value(1)};
  EXPECT_EQ(first(embed.call(Args(one, 3))).asNumber(0), 0);
  EXPECT_TRUE(logged(assertions(), "contains itself"));
}

// One pass per group: a group of 10,000 entries draws 9,999 times.
TEST_F(Hostile, LargeShuffleGroupIsShuffledInOnePass) {
  Ref<Table> triggers = Table::make();
  for (int i = 0; i < 10000; ++i)
    triggers->push(obj({{"trigger", "x"}, {"delay", double(i)}, {"shuffleGroup", 1}}));
  triggers->push(obj({{"trigger", "y"}, {"shuffleGroup", false}}));
  Ref<Table> desc = described("");
  desc->rawset(Value("triggers"), Value(triggers));
  scriptRandom({});
  auto start = std::chrono::steady_clock::now();
  build(desc);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(draws.size(), 9999u);
  EXPECT_EQ(triggers->rawget(Value(10001))["trigger"].str(), "y");
}

// Playback tells every trigger, wherever it comes from.
TEST_F(Hostile, PlaybackTellsTriggersFiredFromCode) {
  setGlobal("fire",
            fn([](Args a) -> Values { return invoke(arg(a, 1), "fireTrigger", "spawnMouse"); }));
  Ref<Table> desc = described(
      "{autoStartShift = true, triggers = {{trigger = 'call', delay = 100, func = fire}, "
      "{trigger = 'finishShift', delay = 100}}}");
  Playback p = playShift(desc, 100);
  EXPECT_EQ(p.lines, (Lines{"100 trigger call", "100 trigger spawnMouse", "200 trigger finishShift",
                            "200 shift end"}));
}

TEST_F(Hostile, ProductsSettingsThatAreNoRecordsGetFullRecords) {
  Ref<Table> desc =
      described("{defaultProductSettings = {chance = 2}, productSettings = {a = true}}");
  Ref<Level> level = build(desc);
  Value a = level->get(Value("productSettings"))["a"];
  ASSERT_TRUE(a.isTable());
  EXPECT_EQ(a["chance"].asNumber(), 2);
  EXPECT_EQ(a["points"].asNumber(), 7);
}

// The second report of a closed minigame leaves the one opened after it alone.
TEST_F(Hostile, MinigameReportedClosedTwiceLeavesOneOpen) {
  setGlobal("minigames", obj({{"m", obj({{"class", "TorDialog"}})}}));
  Ref<Level> level = build(described(""));
  Value self(level);
  Value first_ = first(invoke(self, "createMiniGame", "m"));
  Value second = first(invoke(self, "createMiniGame", "m"));
  Value third = first(invoke(self, "createMiniGame", "m"));
  invoke(self, "deActivateMiniGame", first_);
  EXPECT_EQ(level->get(Value("activeMiniGame")), second);
  invoke(self, "deActivateMiniGame", first_);
  EXPECT_EQ(level->get(Value("activeMiniGame")), second);
  EXPECT_EQ(level->get(Value("miniGameQueue"))[1], third);
}

// A walk back cancelled by a cleared queue does not count as under way.
TEST_F(Hostile, StationaryCharacterWhoseWalkBackIsClearedStillGoesBack) {
  Ref<Table> desc = described(
      "{objects = {{class = 'StationaryCharacter', name = 'cook', x = 0, y = 0, "
      "waitPosition = {x = 100, y = 0}}}}");
  Ref<Level> level = build(desc);
  Value cook(findNodeByName(level->gameLayer.get(), "cook"));
  ASSERT_TRUE(cook.isTable());
  invoke(global("taskSystem"), "cancelAllTasksFor", cook);
  auto* walk = dynamic_cast<Task*>(cook["walkBackToStationaryPositionTask"].asTable());
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(walk->done());
  invoke(cook, "backToWaitPosition");
  auto* again = dynamic_cast<Task*>(cook["walkBackToStationaryPositionTask"].asTable());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, walk);
  EXPECT_FALSE(again->done());
}

// The loading transition's picture and tip are drawn after (over) its background.
TEST_F(Hostile, LoadingPictureIsDrawnOverTheBackground) {
  Ref<GameNode> t = buildNode(declaration("scenes", "splashTransition"));
  ASSERT_EQ(t->children().size(), 3u);
  EXPECT_EQ(t->children()[0]->image, "images/gui/screen_loading/background");
  EXPECT_EQ(heroinePicture(t.get()), t->children()[1].get());
}

// Configuration content that takes the screen size away leaves the defaults.
TEST_F(Hostile, SplashWithoutScreenSize) {
  global("QF").asTable()->rawset(Value("getUnitWidth"), Value());
  global("QF").asTable()->rawset(Value("getUnitHeight"),
                                 fn([](Args) -> Values { throw ScriptError("no screen"); }));
  installSplashScenes();
  EXPECT_EQ(global("scenes.splash.x").asNumber(), 1024);
  EXPECT_EQ(global("scenes.splash.y").asNumber(), 768);
  EXPECT_TRUE(logged(errors(), "no screen"));
}

TEST_F(Hostile, SplashTimesThatAreNotFiniteAreRefused) {
  setGlobal("SPLASH_DISPLAY_TIME", Value(std::numeric_limits<double>::infinity()));
  scenes().switchTo("splash");
  mainLoop().runFor(4000);
  EXPECT_TRUE(logged(assertions(), "'SPLASH_DISPLAY_TIME' is not a finite time"));
  ASSERT_NE(scenes().current(), nullptr);
  EXPECT_EQ(scenes().current()->sceneId, "map");
}

}  // namespace
}  // namespace lo::test
