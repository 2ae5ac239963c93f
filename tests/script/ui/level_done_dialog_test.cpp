// The results dialog: the score counting up with its stars, continue, the look per kind of level
// and the endless countdown; the leaderboard panel's list type and its Facebook rules over the
// social and game-services stand-ins.
#include "platform/level/level_done_dialog.h"

#include <gtest/gtest.h>

#include "engine/class_registry.h"
#include "platform/core/call_log.h"
#include "platform/core/dialog.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "platform/services/game_services.h"
#include "platform/services/social.h"
#include "script/ui/leaderboard_ui.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

// Season 2 is fixed and the bonus part defaults to 0. In these tests bonus 1 on level 2 makes a
// challenge and bonus 1 on level 10 the endless level.
Value key(double chapter, double level, double bonus = 0) {
  return Value(
      record({{"seasonID", 2}, {"chapterID", chapter}, {"levelID", level}, {"bonusID", bonus}}));
}

class Results : public ::testing::Test {
 protected:
  // The scene "game" is registered as a bare Scene record before the switch, because createDialog
  // and openDialog are invoked on the global scene that the switch provides.
  void SetUp() override {
    quietGame();
    globalTable("scenes").rawset(Value("game"), rec({{"class", "Scene"}}));
    scenes().switchTo("game");
    // The scores list holds one inner list with the three star thresholds. The score of 250 set
    // below lies between the second and the third, so a finished count shows two stars.
    level = buildLevel(
        record({{"values", rec({{"levelDuration", 10000}})},
                {"scores", Value(list({Value(list({Value(100), Value(200), Value(300)}))}))}}));
    level->set(Value("score"), 250);
  }
  // The current level goes into the player before the dialog is created, since the look depends on
  // it. The local handle ends with this function, so the returned reference relies on the opened
  // dialog being held elsewhere.
  Dialog& open(const Value& current = key(1, 1)) {
    global("player").asTable()->set(Value("currentLevel"), current);
    Value d = first(invoke(global("scene"), "createDialog", Value("levelDone")));
    invoke(global("scene"), "openDialog", d);
    return *asDialog(d);
  }
  static bool star(Dialog& d, int i) { return d.findChild("star" + std::to_string(i))->visible; }
  Ref<Level> level;
};

TEST_F(Results, TheScoreCountsUpAndEachStarShowsAsTheCountPassesIt) {
  Dialog& d = open();
  GameNode* score = d.findChild("scoreLabel");
  EXPECT_EQ(score->text, "0");
  // The count is linear: 0.4 of its time gives 0.4 * 250 = 100, exactly the first threshold. Star
  // 1 must therefore show when the count equals its threshold, not only once it is above.
  mainLoop().runFor(kScoreCountMs * 0.4);
  EXPECT_EQ(score->text, "100");
  EXPECT_TRUE(star(d, 1));
  EXPECT_FALSE(star(d, 2));
  // The remaining 0.6 brings the count to 250, past 200 but short of 300, so star 3 stays hidden.
  mainLoop().runFor(kScoreCountMs * 0.6);
  EXPECT_EQ(score->text, "250");
  EXPECT_TRUE(star(d, 2));
  EXPECT_FALSE(star(d, 3));
}

// Continue has two meanings, chosen by whether the count is still running: the first call jumps to
// the final score and leaves the dialog open, the second closes it because closeOnContinue is set.
TEST_F(Results, ContinueCompletesTheCountThenClosesWhenAskedTo) {
  Dialog& d = open();
  d.set(Value("closeOnContinue"), true);
  // This wait has to stay shorter than the whole count. With the count already over, the first
  // continue would close the dialog and the check that it is still live would fail.
  mainLoop().runFor(160);
  invoke(Value(static_cast<Table*>(&d)), "continue");
  EXPECT_EQ(d.findChild("scoreLabel")->text, "250");
  EXPECT_TRUE(d.live());
  invoke(Value(static_cast<Table*>(&d)), "continue");
  EXPECT_FALSE(d.live());
}

TEST_F(Results, TheLookFollowsTheKindOfLevel) {
  struct Case {
    Value key;
    const char* background;
    const char* scorebox;
    bool endless;
    double scoreY;
  };
  // The bonus changes the background to purple, but only the endless level also swaps the score
  // box, hides the celebration and the money bar, and moves the score label from -5 to 346.
  const Case cases[] = {
      {key(1, 1), "common_components/pu_bg_blueb", "dialog_score/score_field", false, -5},
      {key(1, 2, 1), "common_components/pu_bg_purpleb", "dialog_score/score_field", false, -5},
      {key(1, 10, 1), "common_components/pu_bg_purpleb", "dialog_score/countdown_field_rnd", true,
       346}};
  for (const Case& c : cases) {
    // Two cases share the purple background, so the score box is added to tell them apart in a
    // failure message.
    SCOPED_TRACE(c.background + std::string(c.scorebox));
    Dialog& d = open(c.key);
    EXPECT_EQ(d.findChild("background")->image, std::string("images/gui/") + c.background);
    EXPECT_EQ(d.findChild("scorebox")->image, std::string("images/gui/") + c.scorebox);
    EXPECT_EQ(d.findChild("celebrationSprite")->visible, !c.endless);
    EXPECT_EQ(d.findChild("moneyBar")->visible, !c.endless);
    EXPECT_EQ(d.findChild("endless_timer")->visible, c.endless);
    EXPECT_EQ(d.findChild("endless_scorebox")->visible, c.endless);
    EXPECT_EQ(d.findChild("scoreLabel")->y, c.scoreY);
    EXPECT_EQ(d.findChild("background")->width, 980);
    // Closed at the end of each pass, so that the next look is read from a dialog opened on its
    // own.
    closeDialog(d);
  }
}

TEST_F(Results, TheEndlessCountdownShowsWholeSeconds) {
  // The half second shows that the fraction is cut off: 59.5 must read 59, not 60.
  global("player").asTable()->set(Value("endlessResetSeconds"), 59.5);
  Dialog& d = open(key(1, 10, 1));
  // One frame lets the dialog write its text, and 16 ms is far too little to take 59.5 below 59.
  mainLoop().runFor(16);
  EXPECT_EQ(d.findChild("endless_timer")->text, "00:00:59");
}

class Leaderboard : public ::testing::Test {
 protected:
  void SetUp() override {
    quietGame();
    scenes().switchTo("map");
  }
  // Each call adds a new panel to the current scene, so a test can change the connection first and
  // then build a panel that starts from it.
  static Value panel() {
    return first(invoke(global("scene"), "addChild", leaderboardPanel("panel", false)));
  }
  static GameNode* part(const Value& p, const char* name) { return asNode(p)->findChild(name); }
};

// Two separate connections are checked: the list type and flag follow the social one, while the
// status text follows the game services.
TEST_F(Leaderboard, TheListTypeFollowsTheFacebookConnection) {
  for (bool connected : {false, true}) {
    social().connected = connected;
    Value p = panel();
    invoke(p, "SetLevelInfo", key(3, 10, 1));
    Value list(static_cast<Table*>(part(p, "leaderboard")));
    EXPECT_EQ(list["listType"], Value(connected ? "local" : "no_connection"));
    EXPECT_EQ(list["listFlag"], Value(connected));
    EXPECT_EQ(list["levelInfo"]["chapterID"].asNumber(), 3);
    // The status is the same in both passes, although the social connection changes between them.
    EXPECT_EQ(list["status"], Value("not connected"));
  }
  // The social connection is still true from the last pass, so the game services flag is the only
  // thing that changes here.
  gameServices().connected = true;
  Value p = panel();
  invoke(p, "SetLevelInfo", key(1, 10, 1));
  EXPECT_EQ(Value(static_cast<Table*>(part(p, "leaderboard")))["status"], Value("connected"));
}

TEST_F(Leaderboard, TheLoginButtonFollowsTheBuildTheOptionAndTheConnection) {
  struct Case {
    bool usingFacebook, doFacebook, connected, button, message, gameServiceLogin;
  };
  // The button needs the build, the option and no connection, all three together. The message
  // needs only the first two. The game services login happens in the rows where the button stays
  // hidden.
  const Case cases[] = {{false, true, false, false, false, true},
                        {true, false, false, false, false, true},
                        {true, true, true, false, true, true},
                        {true, true, false, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usingFacebook) + std::to_string(c.doFacebook) +
                 std::to_string(c.connected));
    // Set up again for each row, so that the flags and the panel of the previous row don't carry
    // over.
    SetUp();
    social().usingFacebook = c.usingFacebook;
    social().connected = c.connected;
    setGlobal("doFacebook", c.doFacebook);
    // The baseline is taken before the panel is built, so only logins caused by this row's panel
    // and its ticks are counted.
    size_t logins = callCount("mistLinkLogin");
    Value p = panel();
    mainLoop().runFor(600);
    invoke(p, "onTick", 600);
    EXPECT_EQ(part(p, "facebookButton")->visible, c.button);
    EXPECT_EQ(part(p, "message_no_connection")->visible, c.message);
    EXPECT_EQ(callCount("mistLinkLogin") > logins, c.gameServiceLogin);
  }
}

TEST_F(Leaderboard, AnOfflineLoginShowsTheNoticeAndTheButtonComesBack) {
  social().usingFacebook = true;
  setGlobal("doFacebook", true);
  Value p = panel();
  Value button(static_cast<Table*>(part(p, "facebookButton")));
  size_t logins = callCount("facebookLogin");
  // With no internet the click hides the button and opens the notice, but must not reach the login
  // call; the unchanged count below proves that.
  invoke(button, "onClick");
  EXPECT_FALSE(button["visible"].truthy());
  EXPECT_TRUE(scenes().hasDialog("yes_no"));
  EXPECT_EQ(callCount("facebookLogin"), logins);
  // A single tick of 501 ms is enough to bring the button back, without any login result arriving.
  invoke(p, "onTick", 501);
  EXPECT_TRUE(button["visible"].truthy());
  social().internet = true;
  invoke(button, "onClick");
  EXPECT_EQ(callCount("facebookLogin"), logins + 1);
  // A failed login also restores the button, this time through the result callback and with no
  // tick in between.
  invoke(p, "onFacebookResult", false);
  EXPECT_TRUE(button["visible"].truthy());
  EXPECT_TRUE(part(p, "message_no_connection")->visible);
}

}  // namespace
}  // namespace lo::test
