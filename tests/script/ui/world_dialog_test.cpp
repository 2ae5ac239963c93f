// The world map played through the one input path: the nodes a profile opens, the star chain's
// timing, the notices, paging by drag and arrows, the countdown and its reset feedback.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/data_reader.h"
#include "engine/keys.h"
#include "platform/core/audio.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

class WorldMap : public ::testing::Test {
 protected:
  void SetUp() override { quietGame(); }
  static void usePlayer(const std::string& fields) {
    Ref<Table> saved = readData(fields, "fixture");
    setGlobal("player", first(Value(getClass("TorPlayer"))[K::new_](Value(saved))));
  }
  static void useFixture() {
    std::ifstream in("tests/fixtures/profile_chapter1_level5.cfg");
    std::stringstream text;
    text << in.rdbuf();
    usePlayer(text.str());
  }
  static Value open() {
    openMapPastTitle();
    return Value(static_cast<Table*>(scenes().findDialog("map_world")));
  }
  static Value node(const Value& map, const std::string& name) {
    return first(invoke(map, "findChild", Value("level " + name)));
  }
  static bool starShown(const Value& n, int i) {
    return first(invoke(n, "findChild", Value("star" + std::to_string(i))))["visible"].truthy();
  }
  static double offset(const Value& map) { return map["world"]["scrollArea"]["x"].asNumber(); }
  static void run(double ms) { mainLoop().runFor(ms); }
};

TEST_F(WorldMap, FreshProfileStartsOnTheFirstPageWithOnlyLevelOneOpen) {
  Value map = open();
  ASSERT_TRUE(map.isTable());
  EXPECT_EQ(offset(map), 0);
  EXPECT_TRUE(node(map, "1-1")["enabled"].truthy());
  for (const char* closed : {"1-2", "1-2B", "1-3", "1-10", "1-10B", "2-1"})
    EXPECT_FALSE(node(map, closed)["enabled"].truthy()) << closed;
  // Fifteen nodes a chapter and the endless level twice: slot 15 on page 1, x 1037 on page 0.
  EXPECT_EQ(node(map, "1-10B")["x"].asNumber(), 3085);
  EXPECT_EQ(node(map, "1-10B'")["x"].asNumber(), 1037);
  EXPECT_EQ(node(map, "1-10B")["mapPage"].asNumber(), 1);
  EXPECT_EQ(node(map, "1-10B'")["mapPage"].asNumber(), 0);
  // The dress-up tag is locked while nothing past level 3 of chapter 1 is open.
  EXPECT_FALSE(map["dressupButton"]["enabled"].truthy());
  // Before the first spin each chapter's endless nodes name that chapter's own endless level.
  for (const char* endless : {"2-10B", "3-10B'", "6-10B"})
    EXPECT_TRUE(node(map, endless).isTable()) << endless;
}

// A spin from one of a chapter's two endless nodes names the new chapter on both.
TEST_F(WorldMap, AChaptersTwoEndlessNodesFollowOneSpin) {
  Value map = open();
  Value onPage0 = node(map, "1-10B'"), onPage1 = node(map, "1-10B");
  ASSERT_TRUE(onPage0.isTable());
  ASSERT_TRUE(onPage1.isTable());
  Value popup = map["statsDialog"];
  invoke(popup, "open", onPage0["level"], Value(), true, false, "images/events/icons/some_event");
  run(400);
  invoke(popup, "clickPlay");
  run(3200);
  Value chapter = global("player")["currentEndlessChapter"];
  ASSERT_TRUE(chapter.isNumber());
  ASSERT_NE(chapter.asNumber(), 1);  // the spin moved the level
  EXPECT_EQ(onPage0["level"]["chapterID"], chapter);
  EXPECT_EQ(onPage1["level"]["chapterID"], chapter);
}

TEST_F(WorldMap, HalfPlayedChapterShowsStarsAndAnimatesTheNewOnesInTime) {
  useFixture();
  Value map = open();
  for (const char* won : {"1-1", "1-2", "1-3", "1-4", "1-5", "1-6"})
    EXPECT_TRUE(node(map, won)["enabled"].truthy()) << won;
  EXPECT_FALSE(node(map, "1-7")["enabled"].truthy());
  EXPECT_TRUE(starShown(node(map, "1-2"), 2));
  EXPECT_FALSE(starShown(node(map, "1-2"), 3));
  EXPECT_TRUE(map["dressupButton"]["enabled"].truthy());
  // Level 5's three new stars grow from 1700, 2500 and 3300 ms, each shown as it starts, within
  // the frames the chain's links take to hand over.
  Value five = node(map, "1-5");
  EXPECT_EQ(global("player")["levelStats"]["2-1-5-0"]["seenStarAnimation"].asNumber(), 3);
  const std::pair<double, int> shownBy[] = {{1690, 0}, {1750, 1}, {2490, 1},
                                            {2560, 2}, {3290, 2}, {3370, 3}};
  double now = 0;
  for (auto [at, count] : shownBy) {
    run(at - now);
    now = at;
    int shown = 0;
    for (int i = 1; i <= 3; ++i) shown += starShown(five, i);
    EXPECT_EQ(shown, count) << at;
  }
  run(400);
  EXPECT_EQ(audio().sampleCounts["sound/UI/HUD_1star"], 1u);
  // Built again, the seen stars show at once and nothing animates.
  Value again = open();
  EXPECT_TRUE(starShown(node(again, "1-5"), 3));
}

TEST_F(WorldMap, FeatureNoticesOpenOnceForTheFirstStar) {
  struct Case {
    int chapter, level;
    const char* notice;
  };
  const Case cases[] = {{1, 1, "ACHIEVEMENTS"},   {1, 2, "CHALLENGE"},      {1, 3, "METAGAME"},
                        {1, 6, "ENDLESS_NOTICE"}, {4, 6, "ENDLESS_NOTICE"}, {2, 1, nullptr}};
  for (const Case& c : cases) {
    quietGame();
    std::string key = "2-" + std::to_string(c.chapter) + "-" + std::to_string(c.level) + "-0";
    usePlayer(
        "unlockedLevel = { seasonID = 2, chapterID = 6, levelID = 10, bonusID = 0 }\n"
        "levelStats = {}\nlevelStats[\"" +
        key + "\"] = { completionState = 1, seenStarAnimation = 0 }\n");
    open();
    auto notices = [] {
      int n = 0;
      for (const std::string& line : scenes().flow)
        n += line.find("dialog yes_no") != std::string::npos;
      return n;
    };
    EXPECT_EQ(notices(), c.notice ? 1 : 0) << key;
    if (c.notice) {
      Dialog* d = scenes().findDialog("yes_no");
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->findChild("MESSAGE")->textId, c.notice);
    }
    open();
    EXPECT_EQ(notices(), c.notice ? 1 : 0) << key << " built again";
  }
}

TEST_F(WorldMap, ArrowsFollowThePagingBoundaries) {
  const std::tuple<double, bool, bool> cases[] = {
      {0, false, true},     {-1047, false, true},  {-1048, true, false}, {-1049, true, true},
      {-21527, true, true}, {-21528, true, false}, {-22528, true, false}};
  for (auto [s, left, right] : cases) {
    Value map = open();
    map["world"]["scrollArea"].asTable()->set(Value("x"), s);
    invoke(map, "shouldShowArrowButtons");
    EXPECT_EQ(map["buttonLeft"]["arrowShown"].truthy(), left) << s;
    EXPECT_EQ(map["buttonRight"]["arrowShown"].truthy(), right) << s;
  }
}

TEST_F(WorldMap, FastDragFlipsAPageAndSlowDragSnapsToTheNearest) {
  Value map = open();
  // 40 units left on the last frame of the drag: speed 0.2, the next page.
  mainLoop().queueInput({0, InputEvent::Kind::MouseDown, 1500, 700, ""});
  mainLoop().queueInput({16, InputEvent::Kind::Move, 1460, 700, ""});
  mainLoop().queueInput({32, InputEvent::Kind::Move, 1420, 700, ""});
  mainLoop().queueInput({48, InputEvent::Kind::Release, 1420, 700, ""});
  run(64);
  EXPECT_EQ(map["targetPage"].asNumber(), 1);
  run(3000);
  EXPECT_NEAR(offset(map), -2048, 1);
  EXPECT_EQ(global("player")["mapPage"].asNumber(), 0);  // only a node click changes it
  // A slow drag of 600 units back: the nearest page is page 1 still.
  double t = mainLoop().now();
  mainLoop().queueInput({t, InputEvent::Kind::MouseDown, 1000, 700, ""});
  for (int i = 1; i <= 60; ++i)
    mainLoop().queueInput({t + 16 * i, InputEvent::Kind::Move, 1000 + 10.0 * i, 700, ""});
  mainLoop().queueInput({t + 16 * 62, InputEvent::Kind::Release, 1600, 700, ""});
  run(16 * 64);
  EXPECT_EQ(map["targetPage"].asNumber(), 1);
  run(3000);
  EXPECT_NEAR(offset(map), -2048, 1);
}

TEST_F(WorldMap, CountdownAndItsOneTimeResetFeedback) {
  usePlayer("endlessResetSeconds = 3725\nsawEndlessFeedback = false\n");
  Value map = open();
  run(16);
  Value timer = first(invoke(node(map, "1-10B"), "findChild", Value("timer")));
  Value timer0 = first(invoke(node(map, "1-10B'"), "findChild", Value("timer0")));
  EXPECT_EQ(timer["text"].str(), "01:02:05");
  EXPECT_EQ(timer0["text"].str(), "01:02:05");
  EXPECT_EQ(first(invoke(map, "countdownText", 360000 + 61)).str(), "100:01:01");
  EXPECT_FALSE(global("player")["sawEndlessFeedback"].truthy());
  global("player").asTable()->set(Value("endlessResetSeconds"), 0);
  run(1000);
  EXPECT_TRUE(global("player")["sawEndlessFeedback"].truthy());
  EXPECT_EQ(audio().sampleCounts["sound/UI/hint_highlight"], 1u);
  EXPECT_NE(asNode(node(map, "1-10B"))->findChild("timerButtonReset"), nullptr);
  run(1000);
  EXPECT_EQ(audio().sampleCounts["sound/UI/hint_highlight"], 1u);
}

TEST_F(WorldMap, ClickOnAnOpenNodeSavesItsPageAndStartsTheLevel) {
  useFixture();
  Value map = open();
  run(16);
  // Level 1-6 on page 1: page there with the right arrow, then click it.
  invoke(map, "changeTargetPage", 1);
  run(3000);
  GameNode* six = asNode(node(map, "1-6"));
  double x = 0, y = 0;
  six->toGlobal(x, y);
  mainLoop().queueClick(mainLoop().now(), x, y);
  run(32);
  EXPECT_EQ(global("player")["mapPage"].asNumber(), 1);
  // The level popup opens for it, and its Play starts the level.
  Dialog* popup = scenes().findDialog("MapLevelStatsDialog");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Value(static_cast<Table*>(popup))["levelInfo"]["levelID"].asNumber(), 6);
  run(400);
  GameNode* play = popup->findChild("button_play");
  x = y = 0;
  play->toGlobal(x, y);
  mainLoop().queueClick(mainLoop().now(), x, y);
  run(32);
  // Play opens the shop, whose Play starts the level.
  Dialog* shop = scenes().findDialog("shopDialog");
  ASSERT_NE(shop, nullptr);
  Value shopPlay(static_cast<Table*>(shop->findChild("play_button")));
  shopPlay["onClick"](shopPlay);
  EXPECT_EQ(global("player")["currentLevel"]["levelID"].asNumber(), 6);
}

}  // namespace
}  // namespace lo::test
