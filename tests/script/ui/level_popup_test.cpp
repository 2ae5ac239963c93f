// The level popup of the world map: its look per kind of level, the endless spinner and
// countdown, the deferred open while it shrinks, and presses outside it.
#include <gtest/gtest.h>

#include "engine/class_registry.h"
#include "platform/core/audio.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

Value key(double chapter, double level, double bonus = 0) {
  return Value(
      record({{"seasonID", 2}, {"chapterID", chapter}, {"levelID", level}, {"bonusID", bonus}}));
}

class LevelPopup : public ::testing::Test {
 protected:
  // The popup already exists on the map before it is opened, so it is looked up once here. A
  // failed ASSERT in SetUp makes gtest skip the test body, which would otherwise work on a nil
  // popup.
  void SetUp() override {
    quietGame();
    openMapPastTitle();
    popup = Value(static_cast<Table*>(scenes().findDialog("MapLevelStatsDialog")));
    ASSERT_TRUE(popup.isTable());
  }
  // A negative star count passes nil stats, as for a level without a record, while 0 would pass a
  // record with completionState 0. The 400 ms let the opening animation finish before anything is
  // checked.
  void open(const Value& k, bool endless, bool challenge, double stars = -1) {
    Value stats = stars < 0 ? Value() : Value(record({{"completionState", stars}}));
    invoke(popup, "open", k, stats, endless, challenge, "images/events/icons/some_event");
    mainLoop().runFor(400);
  }
  GameNode* part(const char* name) const { return asNode(popup)->findChild(name); }
  bool shown(const char* name) const { return part(name)->visible; }
  static void setText(const char* id, const char* text) {
    globalTable("texts").rawset(Value(id), Value(text));
  }
  // The offset counts from the popup's own x, which differs per kind of level, so the same dx
  // lands on different screen positions. The wait gives a closing popup time to shrink and hide.
  void press(double dx) {
    GameNode* p = asNode(popup);
    mainLoop().queueMouseDown(mainLoop().now(), p->x + dx, p->y);
    mainLoop().runFor(400);
  }
  Value popup;
};

TEST_F(LevelPopup, EachKindOfLevelShowsItsBoxTitleEventOrSpinner) {
  // Title ids carry chapter and level, with a trailing b for the challenge title. Event ids also
  // carry the season, which is why key() has to use season 2, and end in _bns1 for a bonus level.
  setText("TITLE_LEVEL_1_2", "Plain two");
  setText("TITLE_LEVEL_1_2b", "Challenge two");
  setText("TITLE_LEVEL_1_4", "Plain four");
  setText("EVENT_DESC_LEVEL_s2_ch1_lvl2", "Event of two");
  setText("EVENT_DESC_LEVEL_s2_ch1_lvl4_bns1", "Event of four's challenge");
  // The content's own texts of the others out of the way: a challenge without a title of its
  // own, and the endless level's (hidden) plain title.
  globalTable("texts").rawset(Value("TITLE_LEVEL_1_4b"), Value());
  setText("TITLE_LEVEL_1_10", "Plain ten");
  // The shift is how far the popup sits to the left of the screen's middle: 0 for the plain kinds
  // and 460 for the endless one, which shows the leaderboard as well.
  struct Case {
    Value key;
    bool endless, challenge;
    const char* box;
    double width, shift;
    const char* title;
    const char* event;
  };
  const Case cases[] = {
      // A story level whose challenge title has a text still shows its plain title.
      {key(1, 2), false, false, "pu_bg_blueb", 1200, 0, "Plain two", "Event of two"},
      // A challenge without a challenge title falls back to the plain one.
      {key(1, 4, 1), false, true, "pu_bg_purpleb", 1200, 0, "Plain four",
       "Event of four's challenge"},
      // The endless popup hides its title, which still takes the plain title's text.
      {key(1, 10, 1), true, false, "pu_bg_purpleb", 950, 460, "Plain ten", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box + std::to_string(c.width));
    open(c.key, c.endless, c.challenge);
    EXPECT_EQ(part("background")->image, std::string("images/gui/common_components/") + c.box);
    EXPECT_EQ(part("background")->width, c.width);
    EXPECT_EQ(asNode(popup)->x, screen().unitWidth / 2 - c.shift);
    EXPECT_EQ(shown("level_name"), !c.endless);
    EXPECT_EQ(shown("event_ui"), !c.endless);
    EXPECT_EQ(shown("endless_ui"), c.endless);
    EXPECT_EQ(shown("leaderboardUI"), c.endless);
    EXPECT_EQ(shown("diamond_root"), c.endless);
    EXPECT_EQ(part("level_name")->text, c.title);
    EXPECT_EQ(part("event_text")->text, c.event);
    // The icon takes the path given to open for every kind, even for the endless level, whose
    // event part is hidden.
    EXPECT_EQ(part("icon")->image, "images/events/icons/some_event");
    // The shrink must be over before the next pass; an open during it would be put off and the
    // checks would read the old level.
    invoke(popup, "closeAnimated");
    mainLoop().runFor(400);
  }
}

TEST_F(LevelPopup, EndlessSpinChoosesAChapterOnceAndThenCountsDown) {
  open(key(1, 10, 1), true, false, 2);
  // A completionState of 2 lights diamonds 1 and 2 and leaves 3 dark.
  for (int d = 1; d <= 3; ++d)
    EXPECT_EQ(part(("diamond" + std::to_string(d)).c_str())->findChild("diamond")->visible, d <= 2);
  EXPECT_EQ(part("button_play_image")->image, "images/gui/common_components/btn_rect_gold_large");
  EXPECT_FALSE(shown("endless_timer_box"));
  invoke(popup, "clickPlay");
  invoke(popup, "clickPlay");  // during the spin: nothing
  // One spin sound after two clicks shows that the second click started nothing.
  EXPECT_EQ(audio().sampleCounts["sound/UI/slotmachine_spin"], 1u);
  // The spin clears the diamonds at once, though the stats gave two stars, and the seen-feedback
  // flag is off from its start.
  EXPECT_FALSE(part("diamond1")->findChild("diamond")->visible);
  EXPECT_FALSE(global("player")["sawEndlessFeedback"].truthy());
  // The border effect is looked for after a frame has run, not straight after the click.
  mainLoop().runFor(16);
  EXPECT_NE(part("endless_spin_border")->findChild("spinnerBgFx"), nullptr);
  mainLoop().runFor(3100);
  // The chapter is not fixed by the test, so the popup, the shop and the started level are all
  // compared with what the spin stored in the player.
  Value chapter = global("player")["currentEndlessChapter"];
  EXPECT_EQ(popup["levelInfo"]["chapterID"], chapter);
  EXPECT_FALSE(popup["spinning"].truthy());
  EXPECT_EQ(part("button_play_image")->image, "images/gui/common_components/btn_rect_green_large");
  EXPECT_TRUE(shown("endless_timer_box"));
  EXPECT_EQ(part("endless_timer_text")->text, "24:00:00");
  // The next Play opens the shop of the chosen chapter, whose Play starts its endless level.
  invoke(popup, "clickPlay");
  Value shop(static_cast<Table*>(scenes().findDialog("shopDialog")));
  ASSERT_TRUE(shop.isTable());
  EXPECT_EQ(shop["levelInfo"]["chapterID"], chapter);
  Value play = shop["playButton"];
  // The handler is called directly with the button as its own first argument, in place of a queued
  // click.
  play["onClick"](play);
  EXPECT_EQ(global("player")["currentLevel"]["chapterID"], chapter);
  // The spin replaces only the chapter: the level started still has bonus 1, as in the key the
  // popup was opened with.
  EXPECT_EQ(global("player")["currentLevel"]["bonusID"].asNumber(), 1);
}

TEST_F(LevelPopup, CountdownShowsWholeHoursMinutesAndSeconds) {
  open(key(1, 10, 1), true, false);
  // 3725.9 is 3600 + 2 * 60 + 5.9, and the fraction is dropped. 360000 is 100 * 3600: hours are
  // not wrapped into days and may take three digits.
  for (auto [seconds, text] : {std::pair{3725.9, "01:02:05"}, {360000.0, "100:00:00"}}) {
    global("player").asTable()->set(Value("endlessResetSeconds"), seconds);
    mainLoop().runFor(16);
    EXPECT_EQ(part("endless_timer_text")->text, text);
  }
}

TEST_F(LevelPopup, AnOpenWhileShrinkingWaitsForTheEndOfTheShrink) {
  setText("TITLE_LEVEL_1_3", "Three");
  open(key(1, 2), false, false);
  invoke(popup, "closeAnimated");
  mainLoop().runFor(100);
  // This open comes 100 ms into the shrink, so it has to be remembered and not applied yet.
  invoke(popup, "open", key(1, 3), Value(), false, false, "images/events/icons/three");
  mainLoop().runFor(100);
  // After 200 ms the popup is still shrinking with the old title. Applying the new level now would
  // change the text in full view.
  EXPECT_LT(asNode(popup)->scaleX, 0.99);
  EXPECT_NE(part("level_name")->text, "Three");
  // Long enough for the rest of the shrink and the whole growth that follows, after which the
  // waiting level is shown at full size.
  mainLoop().runFor(500);
  EXPECT_TRUE(asNode(popup)->visible);
  EXPECT_DOUBLE_EQ(asNode(popup)->scaleX, 1);
  EXPECT_EQ(part("level_name")->text, "Three");
}

TEST_F(LevelPopup, APressOutsideClosesItTheLeaderboardCountsAsInside) {
  open(key(1, 10, 1), true, false);
  // The endless box is 950 wide, so 1300 to the right of its centre is well outside it, but there
  // the leaderboard takes the press and the popup stays.
  press(1300);
  EXPECT_TRUE(asNode(popup)->visible);
  open(key(1, 1), false, false);
  // A plain level has no leaderboard showing, and 700 is more than half of its 1200 wide box, so
  // this press closes it.
  press(700);
  EXPECT_FALSE(asNode(popup)->visible);
}

}  // namespace
}  // namespace lo::test
