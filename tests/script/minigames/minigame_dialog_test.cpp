// The minigame dialog: sequential and unordered buttons, timeouts, the quick bonus, trait art.
#include <gtest/gtest.h>

#include "tests/script/minigames/minigame_fixture.h"

namespace lo::test {
namespace {

// Checks how a minigame's dialog moves from opening through its steps to closing, by working its
// controls and reading its counters and the level's state. A completed step raises stepsCompleted
// and, in a sequential minigame, lets the next button appear; the last step sets allStepsDone and
// finishTime, and the dialog closes once its timer is past the delay. The level keeps one active
// minigame while others wait. Opening takes no tick, so the timer starts at 0 and frame counts
// translate directly into milliseconds.
class MinigameDialog : public MinigameLevel {
 protected:
  static std::string label(const Value& ctl) {
    Value text = ctl["ordinal_text"]["text"];
    return text.isNil() ? "" : toText(text);
  }
};

TEST_F(MinigameDialog, SequentialButtonsCountDownAndCloseOnTheFirstTickPastTheDelay) {
  define("three", {button(-200), button(0), button(200)}, true);
  Value d = open("three");
  ASSERT_TRUE(d.isTable());
  EXPECT_EQ(d["steps"], Value(3));
  EXPECT_EQ(d["name"], Value("MiniGame"));
  EXPECT_FALSE(d["modal"].truthy());
  std::vector<std::string> labels;
  for (int i = 1; i <= 3; ++i) {
    Value ctl = element(d, i);
    EXPECT_TRUE(shown(ctl)) << i;
    for (int j = i + 1; j <= 3; ++j) EXPECT_FALSE(shown(element(d, j))) << j;
    labels.push_back(label(ctl));
    press(ctl["button"]);
    EXPECT_EQ(d["stepsCompleted"], Value(double(i)));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"3", "2", "1"}));
  ASSERT_TRUE(d["allStepsDone"].truthy());
  double finish = d["finishTime"].asNumber();
  EXPECT_EQ(framesToClose(d), 26);  // 25 x 16 = 400 is not past the delay
  EXPECT_EQ(d["timer"].asNumber(), finish + 416);
  EXPECT_TRUE(d["finished"].truthy());
  EXPECT_FALSE(d["failed"].truthy());
  EXPECT_EQ(happenings("Minigame"), 1);
  EXPECT_TRUE((*level)["activeMiniGame"].isNil());
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

TEST_F(MinigameDialog, AllButtonsOfAnUnorderedMinigameShowAtOnceWithoutNumbers) {
  define("free", {button(-200), button(0), button(200)});
  Value d = open("free");
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(shown(element(d, i)));
    EXPECT_EQ(label(element(d, i)), "");
  }
  // Pressing in the order 3, 1, 2 shows that completion follows from the count and not from
  // reaching the last item.
  press(element(d, 3)["button"]);
  press(element(d, 1)["button"]);
  EXPECT_FALSE(d["allStepsDone"].truthy());
  press(element(d, 2)["button"]);
  EXPECT_TRUE(d["allStepsDone"].truthy());
}

TEST_F(MinigameDialog, TheQuickBonusNeedsTheClosingStrictlyWithinItsTimeAfterTheDelay) {
  define("one", {button(0)});
  struct Case {
    double bonusTime;
    int floaters;
  };
  for (Case c : {Case{3000, 1}, Case{2000, 0}}) {
    // Both cases run on one level, so score and floaters are compared as differences.
    double before = (*level)["score"].asNumber();
    int floated = bonusFloaters();
    Value d = open("one");
    // The press costs one 16 ms tick, so a timer set to 1984 gives a finishTime of exactly 2000. A
    // limit of 3000 then earns the bonus, while a limit of 2000 does not, because meeting it
    // exactly is too late.
    d.asTable()->set(Value("timer"), 1984);
    d.asTable()->set(Value("quickBonusTime"), c.bonusTime);
    EXPECT_EQ(d["quickBonus"], Value(20));
    press(element(d, 1)["button"]);
    EXPECT_EQ(d["finishTime"], Value(2000));
    framesToClose(d);
    EXPECT_EQ(bonusFloaters() - floated, c.floaters) << c.bonusTime;
    EXPECT_EQ((*level)["score"].asNumber() - before, 20 * c.floaters) << c.bonusTime;
  }
  Table* req = global("floaterManager")["requests"].asTable();
  Value bonus = req->rawget(Value(double(req->length())))[2];
  EXPECT_EQ(bonus["textId"], Value("QUICK_BONUS"));
  EXPECT_EQ(bonus["x"], Value(1024));
}

TEST_F(MinigameDialog, APausedLevelFreezesTheTimeoutAndTheQuickBonusClock) {
  define("one", {button(0)});
  Value d = open("one");
  frames(10);
  double timer = d["timer"].asNumber();
  level->set(Value("isPaused"), true);
  // 6400 x 16 = 102400 ms would pass the timeout of 100000. The timer stays at what the first ten
  // frames gave it, so the press after the pause still earns the bonus.
  frames(6400);  // past the timeout
  EXPECT_FALSE(gone(d));
  EXPECT_EQ(d["timer"].asNumber(), timer);
  level->set(Value("isPaused"), false);
  press(element(d, 1)["button"]);
  framesToClose(d);
  EXPECT_FALSE(d["failed"].truthy());
  EXPECT_EQ(bonusFloaters(), 1);
}

TEST_F(MinigameDialog, ATimedOutMinigameFailsAndTellsOnlyTheLevel) {
  define("one", {button(0)});
  Value d = open("one");
  int n = framesToClose(d);
  // 6250 x 16 = 100000 equals the limit without being past it, so closing needs one more frame.
  EXPECT_EQ(n, 6251);  // the first tick past 100000 ms
  EXPECT_TRUE(d["failed"].truthy());
  EXPECT_TRUE(d["finished"].truthy());
  EXPECT_TRUE((*level)["miniGameFailed"].truthy());
  EXPECT_EQ(happenings("Minigame"), 0);
  EXPECT_EQ(bonusFloaters(), 0);
}

TEST_F(MinigameDialog, TwoQueuedOpeningsEachRevealTheirOwnButtons) {
  define("three", {button(-200), button(0), button(200)}, true);
  // Both dialogs come from one definition and must hold separate elements: the presses on the
  // first leave the count of the second at 0.
  Value first_ = open("three"), second = open("three");
  ASSERT_NE(first_, second);
  EXPECT_FALSE(shown(second) && asNode(second)->parent());
  for (int i = 1; i <= 3; ++i) press(element(first_, i)["button"]);
  EXPECT_EQ(second["stepsCompleted"], Value(0));
  framesToClose(first_);
  EXPECT_EQ((*level)["activeMiniGame"], second);
  EXPECT_TRUE(shown(element(second, 1)));
  EXPECT_FALSE(shown(element(second, 2)));
  EXPECT_EQ(label(element(second, 1)), "3");
  press(element(second, 1)["button"]);
  EXPECT_EQ(second["stepsCompleted"], Value(1));
  EXPECT_TRUE(shown(element(second, 2)));
}

TEST_F(MinigameDialog, TheSequentialRevealSkipsAnItemThatIsNoButton) {
  define("mixed",
         {button(-200), rec({{"type", "Hold"}, {"x", 0}, {"y", -300}, {"holdTime", 100}}),
          button(200)},
         true);
  Value d = open("mixed");
  press(element(d, 1)["button"]);
  EXPECT_FALSE(shown(element(d, 3)));
  // The reveal passes over the hold, yet the hold still counts as a step: 16 ms from holdDown plus
  // eight frames make 144, past the 100 needed, and the third button is then visible.
  holdDown(element(d, 2)["sliderButton"]);
  frames(8);
  release();
  EXPECT_EQ(d["stepsCompleted"], Value(2));
  EXPECT_TRUE(shown(element(d, 3)));
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

TEST_F(MinigameDialog, TraitArtReplacesTheDefaultAndTheDefinitionStaysUnchanged) {
  auto sprite = [](const char* name, bool visible) {
    return rec({{"class", "Sprite"}, {"name", name}, {"visible", visible}});
  };
  define("dress", {button(0), sprite("defaultTrait", true), sprite("c1red", false),
                   sprite("lipstickc1red", false)});
  Value d =
      first(invoke(Value(level), "createMiniGame", "dress", pointValue(0, 0), Value(), "c1red"));
  EXPECT_FALSE(shown(first(invoke(d, "getChildFromParent", "defaultTrait"))));
  EXPECT_TRUE(shown(first(invoke(d, "getChildFromParent", "c1red"))));
  // The sprite defined as lipstickc1red is found under lipstick: the trait's suffix is dropped
  // from the name of the art it selects.
  EXPECT_TRUE(shown(first(invoke(d, "getChildFromParent", "lipstick"))));
  EXPECT_EQ(d["width"], Value(986));
  Value def = global("minigames")["dress"];
  // Elements and ids belong to the dialog's own items. Left in the shared definition, they would
  // be carried into the next opening of the same minigame.
  EXPECT_TRUE(def["items"][1]["element"].isNil());
  EXPECT_TRUE(def["items"][1]["id"].isNil());
}

}  // namespace
}  // namespace lo::test
