// The minigame queue of a level and the story rules after the shift.
#include "level_test_support.h"

namespace lo::test {
namespace {

// A scene whose dialogs record what the level does with them.
class Minigames : public LevelTest {
 protected:
  // The level is built first, and only then are the minigame definitions, task system and scene
  // replaced by small recording tables. The order of entries in calls is what the tests compare.
  void SetUp() override {
    LevelTest::SetUp();
    level = build(baseDesc());
    self = Value(level);
    setGlobal("minigames", obj({{"sew", obj({{"id", "sew"}})}, {"cut", obj({{"id", "cut"}})}}));
    setGlobal("taskSystem", obj({{"skipping", false}, {"cancelTask", recorder("cancelTask")}}));
    Value scene = obj({});
    scene.asTable()->rawset(Value("createDialog"), fn([this](Args a) -> Values {
                              std::string id = arg(a, 1)["id"].str();
                              Value d = obj({{"id", id}});
                              // Each operation is logged with the dialog's id, which tells two
                              // minigames apart; creating a dialog is not logged, opening it is.
                              for (const char* op : {"setupCustomerBackground", "start", "remove"})
                                d.asTable()->rawset(Value(op),
                                                    recorder(std::string(op) + " " + id));
                              return {d};
                            }));
    scene.asTable()->rawset(Value("openDialog"), fn([this](Args a) {
                              calls.push_back("open " + arg(a, 1)["id"].str());
                            }));
    setGlobal("scene", scene);
  }
  // The position is fixed at (10, 20), and the result is nil when the level refuses the minigame.
  Value create(const char* name, Value traits = Value()) {
    return first(
        invoke(self, "createMiniGame", name, obj({{"x", 10}, {"y", 20}}), Value(), traits));
  }
  Ref<Level> level;
  Value self;
};

TEST_F(Minigames, FirstInFirstOutAndTheHookRunsAfterTheNextOpened) {
  // The first minigame opens at once because none is active; the second just waits, so calls has
  // entries for "sew" alone.
  Value first_ = create("sew", "c1regular");
  Value second = create("cut");
  EXPECT_EQ(calls,
            (std::vector<std::string>{"open sew", "setupCustomerBackground sew", "start sew"}));
  EXPECT_EQ(lastArgs[0], first_);
  EXPECT_EQ(first_["traits"].str(), "c1regular");
  EXPECT_EQ(second["traits"].str(), "");
  EXPECT_EQ(first_["anchor"].str(), "center");
  EXPECT_EQ(first_["location"]["x"].asNumber(), 10);
  // Index 1 holds the second minigame, so the active one no longer takes up a place in the queue.
  EXPECT_EQ(level->get(Value("miniGameQueue"))[1], second);

  setGlobal("MainTaskForIngredients", "waiting");
  level->set(Value("onMiniGameComplete"), recorder("hook"));
  // The failure is marked on the minigame, and closing it passes the mark to the level as
  // miniGameFailed.
  first_.asTable()->set(Value("failed"), true);
  calls.clear();
  // The next minigame is already started when the hook runs, so a hook that reads activeMiniGame
  // finds "cut" there. The ingredient task is cancelled last.
  invoke(self, "deActivateMiniGame", first_);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"remove sew", "open cut", "setupCustomerBackground cut",
                                      "start cut", "hook", "cancelTask"}));
  // Argument 0 is the task system itself, so the task to cancel is argument 1.
  EXPECT_EQ(lastArgs[1].str(), "waiting");
  EXPECT_TRUE(level->get(Value("miniGameFailed")).truthy());
  EXPECT_FALSE(first_["started"].truthy());
  // The hook serves one completion and is then cleared, which is why the second close logs no
  // hook.
  EXPECT_TRUE(level->get(Value("onMiniGameComplete")).isNil());
  EXPECT_EQ(level->get(Value("activeMiniGame")), second);

  // Without a hook the ingredient task keeps running; the next close sets miniGameFailed again.
  calls.clear();
  invoke(self, "deActivateMiniGame", second);
  EXPECT_EQ(calls, (std::vector<std::string>{"remove cut"}));
  // The second minigame did not fail, and its close wipes the mark left by the first.
  EXPECT_TRUE(level->get(Value("miniGameFailed")).isNil());
  EXPECT_TRUE(level->get(Value("activeMiniGame")).isNil());
}

TEST_F(Minigames, NothingWhileSkippingOrWithoutADefinition) {
  global("taskSystem").asTable()->set(Value("skipping"), true);
  EXPECT_TRUE(create("sew").isNil());
  global("taskSystem").asTable()->set(Value("skipping"), false);
  EXPECT_TRUE(create("unknown").isNil());
  EXPECT_TRUE(calls.empty());
  // A refused minigame isn't queued either, so it can't open later.
  EXPECT_EQ(level->get(Value("miniGameQueue")).asTable()->length(), 0u);
}

// QF.anim.animation gives handles whose atEnd steps are kept; the task system has a "postShift".
class PostShift : public LevelTest {
 protected:
  // The first score limit is 100. The two ways a shift can finish are replaced by recorders on the
  // Level class, and a node with a recorded stopLoopSample under gameLayer shows whether the sound
  // loops were stopped.
  void SetUp() override {
    LevelTest::SetUp();
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("scores"), Value(list({Value(list({100, 200, 300}))})));
    level = build(desc);
    self = Value(level);
    level->startShift();
    global("QF").asTable()->rawset(
        Value("anim"), obj({{"animation", fn([this](Args) -> Values { return {handle()}; })}}));
    // With hasPostShift false it answers nothing, as for a level with no such animation, but the
    // request is still logged.
    setGlobal("taskSystem", obj({{"createAnimation", fn([this](Args a) -> Values {
                                    calls.push_back("createAnimation " + arg(a, 1).str());
                                    if (!hasPostShift) return {};
                                    post = handle();
                                    return {post};
                                  })}}));
    getClass("Level")->rawset(Value("shiftPendingFinish"), recorder("shiftPendingFinish"));
    getClass("Level")->rawset(Value("onShiftFinishEnd"), recorder("onShiftFinishEnd"));
    Value looping = obj({{"class", "GameNode"}, {"stopLoopSample", recorder("stopLoop")}});
    invoke(Value(level->gameLayer), "addChild", looping);
  }
  // atEnd stores the step and returns the same handle, so calls can be chained; nothing runs until
  // runSteps.
  Value handle() {
    Value h = obj({{"steps", Value(Table::make())}});
    h.asTable()->rawset(Value("atEnd"), fn([](Args a) -> Values {
                          arg(a, 0)["steps"].asTable()->push(arg(a, 1));
                          return {arg(a, 0)};
                        }));
    return h;
  }
  static void runSteps(const Value& h) {
    if (!h["steps"].isTable()) return;
    // The length is read again on each pass, so a step added by a running step is run too.
    for (size_t i = 1; i <= h["steps"].asTable()->length(); ++i) {
      Value step = h["steps"][i];
      step["func"](step);
    }
  }
  std::vector<std::string> endOf(double score) {
    calls.clear();
    // Cleared so that steps of an earlier call are not run again when this one makes no story.
    post = Value();
    level->set(Value("score"), score);
    Value h = first(invoke(self, "createPostShiftAnimation"));
    // Must come before the story's steps: it is one of these steps that creates post.
    runSteps(h);
    runSteps(post);
    return calls;
  }
  Ref<Level> level;
  Value self, post;
  bool hasPostShift = true;
};

using Calls = std::vector<std::string>;

TEST_F(PostShift, StoryRules) {
  // One point below the limit skips the story; the next line reaches exactly 100 and gets it.
  EXPECT_EQ(endOf(99), (Calls{"stopLoop", "shiftPendingFinish"}));
  EXPECT_EQ(endOf(100), (Calls{"stopLoop", "createAnimation postShift", "onShiftFinishEnd"}));
  EXPECT_TRUE(level->get(Value("isPostShiftAnimLevel")).truthy());
  hasPostShift = false;
  // With no animation to wait for, the shift's end still follows.
  EXPECT_EQ(endOf(100), (Calls{"stopLoop", "createAnimation postShift", "onShiftFinishEnd"}));
  global("player").asTable()->set(Value("skipAllStory"), true);
  // The player's setting outweighs a score well above the limit.
  EXPECT_EQ(endOf(500), (Calls{"stopLoop", "shiftPendingFinish"}));
  global("player").asTable()->set(Value("skipAllStory"), false);
  level->set(Value("isGamePlayLevel"), false);
  level->set(Value("stopAllSoundLoopsOnLevelEnd"), false);
  // Outside a gameplay level the score is not asked for, so 0 still gets the story, and the second
  // flag removes "stopLoop".
  EXPECT_EQ(endOf(0), (Calls{"createAnimation postShift", "onShiftFinishEnd"}));
  EXPECT_TRUE(rt().assertions.empty());
}

// The end step of the story ends the shift only while the level still marks the story.
TEST_F(PostShift, TheStoryEndStepNeedsThePostShiftMark) {
  // Written out instead of using endOf, because the mark has to change between the two runs of
  // steps.
  level->set(Value("score"), 100);
  runSteps(first(invoke(self, "createPostShiftAnimation")));
  ASSERT_TRUE(post.isTable());
  level->set(Value("isPostShiftAnimLevel"), false);
  runSteps(post);
  EXPECT_EQ(calls, (Calls{"stopLoop", "createAnimation postShift"}));
}

TEST_F(PostShift, WithoutAStepToChainTheEngineTakesTheEnd) {
  // These handles are plain tables without atEnd, so no step can be attached and an assertion is
  // recorded.
  global("QF").asTable()->rawset(Value("anim"),
                                 obj({{"animation", recorder("animation", obj({}))}}));
  EXPECT_EQ(endOf(500), (Calls{"stopLoop", "animation", "animation", "shiftPendingFinish"}));
  EXPECT_EQ(rt().assertions, (std::vector<std::string>{"1. the famous atEnd error!"}));
}

TEST_F(PostShift, AStepTheAnimationRefusesRunsAtOnce) {
  // This atEnd answers nothing and keeps no step, so runSteps has nothing to run from it. The
  // story in the expected calls was therefore started inside createPostShiftAnimation.
  Value refusing = obj({{"atEnd", recorder("atEnd")}});
  global("QF").asTable()->rawset(
      Value("anim"), obj({{"animation", fn([refusing](Args) -> Values { return {refusing}; })}}));
  EXPECT_EQ(endOf(500),
            (Calls{"stopLoop", "atEnd", "createAnimation postShift", "onShiftFinishEnd"}));
  hasPostShift = false;
  EXPECT_EQ(endOf(0), (Calls{"stopLoop", "atEnd", "shiftPendingFinish"}));
}

}  // namespace
}  // namespace lo::test
