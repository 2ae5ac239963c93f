// Chapter 1 level 1 with its tutorial, built from its layers in the gameplay scene and played
// through the one input path: the answers to its two questions, the guard, the arrows, the rule
// that a state's descriptor plays once per entry, and the whole tutorial by the scripted player.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "platform/tasks/task_system.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/level_description.h"
#include "script/level/level_registry.h"
#include "script/level/playback.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

// Fixture that builds the level with its tutorial and records what happens in it. start() hooks
// observers that write triggers, notes and animations into one timeline; runUntil() drives the
// frames, and the tests then compare the records and the level's own fields. start() must come
// first, since lv(), press() and runUntil() work on the level it builds. The records are not
// emptied by start(), so a test that starts twice has to clear them itself.
class Chapter1Tutorial : public testing::GameTest {
 protected:
  // ASSERT_TRUE returns from this method alone, so a description with messages leaves the level
  // unset and the failure recorded. An empty map leaves the questions without a scripted answer.
  void start(std::map<std::string, std::string> byId = {}) {
    answers = BalloonAnswers(std::move(byId));
    // analytics() counts over this log, so emptying it here makes its numbers start from this
    // level.
    callLog().clear();
    LevelDescription d = buildLevelDescription(parseLevelName("1-1"));
    ASSERT_TRUE(d.messages.empty()) << d.messages.front();
    LevelObserver observer;
    // Only setTutorialState carries its parameter into the line; the others read like "trigger
    // startShift", which lets seen() match them whole. An entry that is not a table gives nil
    // parameters.
    observer.triggerFired = [this](double, const Value& name, const Value& entry) {
      Value params = entry.isTable() ? entry["params"] : Value();
      std::string line = "trigger " + toText(name);
      if (name == Value("setTutorialState")) line += " " + toText(params);
      timeline.push_back(line);
      if (name == Value("startShift")) shiftStartedAt = mainLoop().now();
    };
    // Times count from the startShift trigger. A group that comes before it, as a tutorial
    // customer does, is entered with the plain loop time, because the base is still 0.
    observer.groupSpawned = [this](double, const Value&) {
      spawnedAt.push_back(mainLoop().now() - shiftStartedAt);
    };
    // The "tutorial state ..." and "analytics ..." lines reach the timeline through here.
    observer.note = [this](double, const std::string& what) { timeline.push_back(what); };
    observer.customer = [this](double, const Value&, const std::string& what) {
      if (what.rfind("pay ", 0) == 0) ++paid;
    };
    observer.work = [this](double, const char* what, const Value&, const Value& object) {
      if (std::string(what) == "start") worked.push_back(toText(object["name"]));
    };
    // Hooked before the level is built, so that animations started during the build are in the
    // timeline too.
    taskSystem()->observer.animationStarted = [this](TasksAnimation& a, double) {
      timeline.push_back("animation " + toText(a.get(Value("id"))));
    };
    level = buildLevelInScene(d, observer);
  }
  // The task system's observer holds a pointer to this fixture, so it is dropped before the
  // fixture goes away.
  void TearDown() override {
    if (TaskSystem* ts = taskSystem()) ts->observer = {};
  }

  Value lv() const { return Value(level.get()); }

  // Frames of 16 ms until the condition holds or maxMs have passed; true when it held.
  bool runUntil(const std::function<bool()>& done, double maxMs, bool withPlayer = false) {
    // The player is made on the first frame run that asks for one and stays bound to the level of
    // that moment.
    if (withPlayer && !player) player = std::make_unique<ScriptedPlayer>(*level);
    // The limit rounds up to whole frames: 500 ms runs 32 frames (512 ms), 100 ms runs 7 (112 ms).
    // The condition is tested before a frame, so one that already holds costs no time.
    for (double t = 0; t < maxMs; t += 16) {
      if (done()) return true;
      answers.frame(level.get());
      if (withPlayer) player->frame();
      // Sampled before the tick and never reset, so a guard that has since been removed still
      // counts as seen.
      if (!lv()["tutorialInputGuard"].isNil()) guardSeen = true;
      mainLoop().tick(16);
    }
    // The last tick may have made the condition true.
    return done();
  }
  bool inState(const char* state) const { return lv()["tutorialState"] == Value(state); }
  void trigger(const char* name, const char* params = nullptr) {
    // Without params the entry is an empty table, so the trigger reads nil for them and not an
    // empty string.
    Ref<Table> entry = Table::make();
    if (params) entry->set(Value("params"), Value(params));
    invoke(lv(), "fireTrigger", name, Value(entry));
  }
  // Into the tutorial mode with the first question answered "yes", once its first customer has
  // ordered and the arrow points at "s1".
  void intoTheTutorial() {
    start({{"ch01lvl01sc02msgtut1b", "yes"}});
    ASSERT_TRUE(runUntil([&] { return inState("counterCustomerCollectOrder"); }, 60000));
    // A condition that is never true turns runUntil into a plain wait, here for the arrow to be
    // up.
    runUntil([] { return false; }, 500);
  }
  // Clicks with a player of its own, apart from the fixture's, and keeps it alive for the 7 frames
  // in which the click is taken.
  void press(const Value& node) {
    ScriptedPlayer presser(*level);
    presser.click(node);
    runUntil([] { return false; }, 100);
  }
  Value trayOf() const { return first(invoke(lv(), "getTray", global("hero"))); }
  Value object(const char* name) const { return first(invoke(lv(), "getSpriteExt", name)); }
  Value heroTasks() const {
    return first(invoke(global("taskSystem"), "getTasksFor", global("hero")));
  }
  // Counts trackEvent calls by their first argument; calls without arguments are passed over
  // before that argument is read.
  size_t analytics(const char* event) const {
    size_t n = 0;
    for (const EngineCall& c : callLog().recent())
      if (c.name == "trackEvent" && !c.args.empty() && c.args[0] == Value(event)) ++n;
    return n;
  }
  size_t seen(const std::string& line) const {
    return size_t(std::count(timeline.begin(), timeline.end(), line));
  }
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    // The prefix "tutorial state " is 15 characters long, so the rest is the state's name. The
    // "trigger setTutorialState" lines do not match it and add no second entry.
    for (const std::string& l : timeline)
      if (l.rfind("tutorial state ", 0) == 0) out.push_back(l.substr(15));
    return out;
  }

  BalloonAnswers answers;
  Ref<Level> level;
  std::unique_ptr<ScriptedPlayer> player;
  // The timeline mixes the sources in the order they happened, which the tests rely on to compare
  // positions; worked holds the names of objects on which work started.
  std::vector<std::string> timeline, worked;
  std::vector<double> spawnedAt;
  double shiftStartedAt = 0;
  bool guardSeen = false;
  int paid = 0;
};

TEST_F(Chapter1Tutorial, NoSkipsTheTutorialAndTheShiftStartsFromTheEndDescriptor) {
  start();  // unanswered: a headless run says "no"
  // Taken before the first frame, as the value the tray must still have after the "no".
  Value trayClickable = trayOf()["clickable"];
  ASSERT_TRUE(runUntil([&] { return spawnedAt.size() >= 2; }, 120000));
  EXPECT_EQ(analytics("tutorial_skipped"), 1u);
  EXPECT_EQ(analytics("tutorial_started") + analytics("tutorial_completed"), 0u);
  EXPECT_FALSE(guardSeen) << "answering no never creates the guard";
  EXPECT_EQ(trayOf()["clickable"], trayClickable) << "the tray is left alone";
  // A line that is absent gives the timeline's size, a position after all recorded lines.
  auto at = [&](const std::string& l) {
    return std::find(timeline.begin(), timeline.end(), l) - timeline.begin();
  };
  EXPECT_EQ(seen("trigger startShift"), 1u);
  EXPECT_LT(at("analytics tutorial_skipped"), at("animation onTutorial_END_"));
  EXPECT_LT(at("trigger finishTutorialEnd"), at("trigger startShift"));
  // Each spawn's delay counts from the entry before it.
  EXPECT_NEAR(spawnedAt[0], 1500, 16);
  // 15500 is the first spawn's 1500 plus a delay of 14000. Each wait may end up to a frame late,
  // hence 16 ms of tolerance for one and 32 for two.
  EXPECT_NEAR(spawnedAt[1], 15500, 32);
}

TEST_F(Chapter1Tutorial, TheGuardSwallowsWhatTheArrowDoesNotPointAtUntilTheTutorialEnds) {
  intoTheTutorial();
  ASSERT_TRUE(lv()["tutorialInputGuard"].isTable());
  // While the guard is up the tray's own flag is kept under old_clickable and clickable is false;
  // the kept value is compared with the restored one below.
  Value trayClickable = trayOf()["old_clickable"];
  EXPECT_TRUE(trayClickable.isBool());
  EXPECT_FALSE(trayOf()["clickable"].truthy());
  // A source and the customer (spawned after the guard) are not pointed at: both swallowed.
  for (const Value& missed : {object("s2"), lv()["currentTutorialCustomer"]}) {
    press(missed);
    EXPECT_TRUE(worked.empty()) << toText(missed["name"]);
  }
  press(object("s1"));
  runUntil([&] { return !worked.empty(); }, 3000);
  EXPECT_EQ(worked, std::vector<std::string>{"s1"});
  // Ends the tutorial directly, without playing its remaining steps.
  trigger("finishTutorialEnd");
  EXPECT_TRUE(lv()["tutorialInputGuard"].isNil());
  EXPECT_EQ(trayOf()["clickable"], trayClickable) << "the tray's flag from before the tutorial";
  // The work begun at s1 has to run out first, so that the press on s2 is not left waiting behind
  // it.
  runUntil([&] { return heroTasks().asTable()->length() == 0; }, 10000);
  press(object("s2"));
  runUntil([&] { return worked.size() > 1; }, 3000);
  EXPECT_EQ(worked.back(), "s2") << "after the tutorial a press reaches the level";
}

TEST_F(Chapter1Tutorial, ArrowRequestsPointAtNamesInTurnAndReportWhatIsMissing) {
  intoTheTutorial();
  Value hints = global("hints");
  auto targets = [&] {
    std::vector<std::string> out;
    Value arrows = hints["arrows"];
    for (size_t i = 1; i <= arrows.asTable()->length(); ++i)
      out.push_back(toText(arrows[i]["target"]["name"]));
    return out;
  };
  // Drops the arrow the tutorial already shows, so that targets() lists the ones requested here.
  hints.asTable()->set(Value("arrows"), Value(Table::make()));
  rt().assertions.clear();
  trigger("doHintArrow", "nowhere");
  EXPECT_EQ(rt().assertions, std::vector<std::string>{"Cannot find nowhere"});
  EXPECT_TRUE(targets().empty());
  // Names are split at the comma and trimmed of spaces and tabs; just the first gets an arrow, and
  // the second waits for followArrow.
  trigger("doHintArrow", " d2 ,\tregister");
  EXPECT_EQ(targets(), std::vector<std::string>{"d2"});
  invoke(hints, "followArrow", object("d2"));
  EXPECT_EQ(targets(), std::vector<std::string>{"register"}) << "the arrow moves to the second";
  trigger("doHintArrow", "d3");
  EXPECT_EQ(lv()["tutorialHintArrowObjects"][2], Value("register")) << "a single name keeps it";
  // A handled object is no longer allowed; its next work finish hands over to its own handler.
  Value guard = lv()["tutorialInputGuard"];
  EXPECT_TRUE(guard["allowedObjects"]["d2"].isNil());
  EXPECT_TRUE(guard["allowedObjects"]["register"].isTable());
  EXPECT_TRUE(object("d2")["old_onWorkFinish"].isCallable());
}

TEST_F(Chapter1Tutorial, ACleaningPlaysTheCleaningStepOnceAndNothingAfterTheTutorial) {
  intoTheTutorial();
  Value station = object("stationFitting1");
  // The extra 200 ms give the animations that follow a cleaning time to reach the timeline.
  auto cleanOnce = [&] {
    invoke(station, "setDirty", true);
    press(station);
    runUntil([&] { return !station["isDirty"].truthy(); }, 20000);
    runUntil([] { return false; }, 200);
  };
  // Jumps to the cleaning state instead of playing the steps before it.
  invoke(lv(), "setTutorialState", "shopCustomerCleanFittingRoomStation");
  trigger("doHintArrow", "dirtyFittingRoomStation");
  cleanOnce();
  EXPECT_EQ(seen("animation onTutorialStep09"), 1u) << "the handler and onStationCleaned both ran";
  trigger("finishTutorialEnd");
  // Lines from here on belong to the second cleaning; none of them may be an animation.
  size_t before = timeline.size();
  cleanOnce();
  EXPECT_FALSE(station["isDirty"].truthy());
  for (size_t i = before; i < timeline.size(); ++i)
    EXPECT_NE(timeline[i].rfind("animation ", 0), 0u) << timeline[i];
}

// The repeat question stands while the guard is up; both answers are taken through its buttons.
TEST_F(Chapter1Tutorial, TheRepeatQuestionIsAnsweredWhileTheGuardIsUp) {
  struct Case {
    const char* answer;
    const char* nextState;  // nullptr: the mode ends
  };
  for (const Case& c : {Case{"yes", "counterCustomerPlaceOrder"}, Case{"no", nullptr}}) {
    SCOPED_TRACE(c.answer);
    // Both cases run in one test body, so the game is booted again and the timeline emptied by
    // hand; otherwise the counts of the first case would carry over.
    boot();
    timeline.clear();
    intoTheTutorial();
    // Replaced after the tutorial has begun, because start() installs its own answers. From here
    // only the repeat question has one.
    answers =
        BalloonAnswers(std::map<std::string, std::string>{{"ch01lvl01sc02msgtut16", c.answer}});
    invoke(lv(), "setTutorialState", "shopCustomerClothingRestockBlueprint");
    invoke(global("taskSystem"), "createAnimation", "onTutorialStep10");
    if (c.nextState) {
      EXPECT_TRUE(runUntil([&] { return inState(c.nextState); }, 20000));
      // Once for the first question's yes and once for this one.
      EXPECT_EQ(seen("animation onTutorial_Yes"), 2u);
      EXPECT_TRUE(lv()["tutorialInputGuard"].isTable());
    } else {
      EXPECT_TRUE(runUntil([&] { return level->shiftStarted; }, 30000));
      EXPECT_EQ(analytics("tutorial_completed"), 1u);
      EXPECT_TRUE(lv()["tutorialInputGuard"].isNil());
    }
    // The log was emptied by this case's start(), so the count is its own: a repeat sends no
    // second start event.
    EXPECT_EQ(analytics("tutorial_started"), 1u);
  }
}

// The states in the order the shipped descriptors go through them.
const std::vector<std::string> kTutorialStates = {"counterCustomerPlaceOrder",
                                                  "counterCustomerCollectOrder",
                                                  "counterCustomerDeliverOrder",
                                                  "counterCustomerCheckoutOrder",
                                                  "shopCustomerPlaceOrder",
                                                  "shopCustomerCollectOrder",
                                                  "shopCustomerDeliverOrder",
                                                  "shopCustomerFittingOrder",
                                                  "shopCustomerReadyOrder",
                                                  "shopCustomerCheckoutOrder",
                                                  "shopCustomerCleanFittingRoomStation",
                                                  "shopCustomerClothingRestockBlueprint"};

// The heroine is walked back to her post by a story step while the player already presses the
// next arrow's target: her work waits for the walk instead of freezing her between the two.
TEST_F(Chapter1Tutorial, TheScriptedPlayerPlaysTheTutorialThenTheShift) {
  start({{"ch01lvl01sc02msgtut1b", "yes"}});
  // The limit is 15 minutes of game time; the run stops as soon as the level ends.
  ASSERT_TRUE(runUntil([&] { return level->levelEnded; }, 900000, true));
  EXPECT_EQ(states(), kTutorialStates);
  EXPECT_EQ(analytics("tutorial_started"), 1u);
  EXPECT_EQ(analytics("tutorial_completed"), 1u);
  EXPECT_EQ(analytics("tutorial_skipped"), 0u);
  EXPECT_EQ(paid, 2 + 6) << "the two tutorial customers, then the shift's six groups";
}

TEST_F(Chapter1Tutorial, AYesToTheRepeatQuestionReplaysTheCounterStepsWithoutAnalytics) {
  start({{"ch01lvl01sc02msgtut1b", "yes"}, {"ch01lvl01sc02msgtut16", "yes"}});
  ASSERT_TRUE(
      runUntil([&] { return seen("tutorial state shopCustomerPlaceOrder") == 2; }, 300000, true));
  std::vector<std::string> expected = kTutorialStates;
  // The run stops when the fifth state comes up for the second time, so the list is the 12 states
  // and then the first 5 again, 17 in all.
  expected.insert(expected.end(), kTutorialStates.begin(), kTutorialStates.begin() + 5);
  EXPECT_EQ(states(), expected);
  EXPECT_EQ(seen("animation onTutorialStep04"), 2u);
  EXPECT_EQ(analytics("tutorial_started"), 1u);
  EXPECT_EQ(analytics("tutorial_skipped") + analytics("tutorial_completed"), 0u);
  EXPECT_TRUE(lv()["tutorialActive"].truthy());
}

TEST(BalloonAnswersOption, ReadsAnIdAndYesOrNo) {
  struct Case {
    const char* option;
    bool ok;
  };
  // "a=b=no" is accepted, so the split is at the last equals sign, giving the id "a=b". An empty
  // id, another word or a missing sign is refused.
  for (const Case& c : {Case{"ch01lvl01sc02msgtut16=yes", true}, Case{"a=b=no", true},
                        Case{"x=maybe", false}, Case{"=yes", false}, Case{"yes", false}}) {
    BalloonAnswers answers;
    EXPECT_EQ(answers.add(c.option), c.ok) << c.option;
  }
}

}  // namespace
}  // namespace lo::test
