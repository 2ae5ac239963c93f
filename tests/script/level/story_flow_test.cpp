// When the shift starts (Level::followStory): after the gameplay scene's "preShift" with
// autoStartShift, on "startShift" without it, and the scene's "Shift" once at the shift's start;
// and hint arrows followed by a press on their target through the one input path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "platform/tasks/task_system.h"
#include "platform/tasks/task_system_animation.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

const GameplayScene kStory{"tests/fixture_start_rules_animations", "tests"};

class StoryFlow : public LevelTest {
 protected:
  // A level on the game scene whose first customer comes 100 ms into the shift.
  Ref<Level> storyLevel(bool autoStart, const GameplayScene& scene = kStory) {
    globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
    scenes().switchTo("game");
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("autoStartShift"), autoStart);
    desc->rawset(Value("heroId"), "lorisa");
    desc->rawset(Value("customerBehaviours"), obj({{"b", Value(Table::make())}}));
    desc->rawset(
        Value("triggers"),
        Value(list(
            {obj({{"trigger", "spawn"}, {"delay", 100}, {"behaviourID", "b"}, {"traits", "T"}})})));
    return buildLevel(desc, {}, scene);
  }
};

TEST_F(StoryFlow, TheShiftStartsWhenTheStorySays) {
  struct Row {
    const char* name;
    bool autoStart;
    double startShiftAt;  // ms at which the test fires "startShift", -1 for never
    double shiftStart;    // main-loop ms at which the shift runs
  };
  for (const Row& r : {Row{"autoStartShift: once preShift has ended", true, -1, 3008},
                       Row{"without it: on a later startShift only", false, 5008, 5008},
                       Row{"without it, no startShift: never", false, -1, -1}}) {
    SCOPED_TRACE(r.name);
    quietGame();
    std::vector<std::string> shiftStories;
    double origin = mainLoop().now(), taskOrigin = taskSystem()->now();
    taskSystem()->observer.animationStarted = [&](TasksAnimation& a, double t) {
      if (a.get(Value("id")) == Value("Shift"))
        shiftStories.push_back(std::to_string(int(t - taskOrigin)));
    };
    Ref<Level> level = storyLevel(r.autoStart);
    double started = -1, spawned = -1;
    level->observer.groupSpawned = [&](LevelTime, const Value&) {
      if (spawned < 0) spawned = mainLoop().now() - origin;
    };
    for (int f = 0; f < 500; ++f) {
      if (r.startShiftAt >= 0 && mainLoop().now() - origin == r.startShiftAt)
        invoke(Value(level), "fireTrigger", "startShift", Value(Table::make()));
      if (started < 0 && level->shiftStarted) started = mainLoop().now() - origin;
      mainLoop().tick(16);
      if (started < 0 && level->shiftStarted) started = mainLoop().now() - origin;
    }
    taskSystem()->observer = {};
    EXPECT_EQ(started, r.shiftStart);
    if (r.shiftStart < 0) {
      EXPECT_EQ(spawned, -1) << "nobody comes before the shift";
      EXPECT_TRUE(shiftStories.empty());
      continue;
    }
    EXPECT_GT(spawned, r.shiftStart) << "nobody comes before the shift";
    EXPECT_EQ(shiftStories, std::vector<std::string>{std::to_string(int(r.shiftStart))})
        << "Shift plays once, as the shift begins";
  }
}

TEST_F(StoryFlow, ALevelWithNoStoryStartsAtOnceWithAutoStartShift) {
  Ref<Level> level = storyLevel(true, {});
  EXPECT_TRUE(level->shiftStarted);
}

// A press on an arrow's target follows it: a HintTask ends, and the tutorial's own arrow
// callback hears it; a press elsewhere follows nothing.
TEST_F(StoryFlow, APressOnAnArrowsTargetFollowsIt) {
  Ref<Level> level = startShift({obj({{"class", "Object"},
                                      {"name", "shelf"},
                                      {"clickable", true},
                                      {"x", 400},
                                      {"y", 400},
                                      {"width", 100},
                                      {"height", 100}})});
  Value shelf = first(invoke(Value(level), "getObject", "shelf"));
  ASSERT_TRUE(shelf.isTable());
  Value anim = first(invoke(global("taskSystem"), "newAnimation", Value(obj({{"name", "hint"}})),
                            Value(Table::make())));
  invoke(anim, "add", Value(obj({{"class", "HintTask"}, {"target", "shelf"}})));
  mainLoop().tick(16);
  auto* hint = dynamic_cast<TasksAnimation*>(anim.asTable());
  ASSERT_TRUE(hint);
  int heard = 0;
  invoke(global("hints"), "createArrowFor", "tutorial", "down", shelf, fn([&](Args) -> Values {
           ++heard;
           return {Value(true)};
         }));
  mainLoop().queueClick(mainLoop().now(), 50, 50);  // on nothing
  mainLoop().runFor(100);
  EXPECT_FALSE(hint->finished);
  EXPECT_EQ(heard, 0);
  mainLoop().queueClick(mainLoop().now(), 400, 400);
  mainLoop().runFor(100);
  EXPECT_TRUE(hint->finished) << "the HintTask's arrow was followed";
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(global("hints")["arrows"].asTable()->length(), 0u);
}

}  // namespace
}  // namespace lo::test
