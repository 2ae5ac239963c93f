// A profile wins an achievement in a played shift through the one input path and sees its
// notice; after a restart the map's tag opens the book, which plays the unlock, and its exit
// brings the map back.
#include "platform/core/dialog.h"
#include "platform/core/main_loop.h"
#include "platform/profile/achievement_manager.h"
#include "tests/script/metagame/sewing_shop.h"

namespace lo::test {
namespace {

class AchievementScenario : public LevelTest {
 protected:
  // A click on the node's place on the screen, through the input queue.
  static void clickOn(const Value& node) {
    double x = 0, y = 0;
    asNode(node)->toGlobal(x, y);
    mainLoop().queueClick(mainLoop().now() + 16, x, y);
    mainLoop().runFor(48);
  }
  TempDataFolder data;
};

TEST_F(AchievementScenario, ARestockWinsTheTrophyWhichIsThereAfterARestart) {
  global("achievementCatalogue")["ACHIEVEMENT_1"].asTable()->rawset(Value("target"), 2);
  Ref<Level> level = playSewingShop();
  Value rack = first(invoke(Value(level), "getObject", "rack"));
  // Two restocks, each a click on the button.
  restockTo(rack, 2);
  EXPECT_EQ(achievement("ACHIEVEMENT_1")["currentProgress"], Value(2));
  EXPECT_TRUE(achievement("ACHIEVEMENT_1")["achieved"].truthy());
  Ref<Dialog> notice = awaitAchievementPopup();
  double shownAt = mainLoop().now();
  ASSERT_TRUE(notice) << "the win shows its notice in the shift";
  Value shown(static_cast<Table*>(notice.get()));
  EXPECT_EQ(shown["header"]["text"], Value("Seamstress"));
  EXPECT_EQ(shown["progress"]["text"], Value("2/2"));
  // The shift goes on under the notice, which takes no click and closes by itself.
  mainLoop().queueClick(mainLoop().now() + 16, 600, 900);
  mainLoop().runFor(kAchievementNoticeMs - 100);
  EXPECT_FALSE(notice->closing);
  EXPECT_EQ(rack["stock"].asNumber(), 3);
  mainLoop().runFor(400);
  EXPECT_TRUE(notice->deleted);
  EXPECT_GT(mainLoop().now(), shownAt + kAchievementNoticeMs);
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];

  // The next start: the trophy is won and not yet seen; the book plays its unlock.
  quietGame();
  EXPECT_TRUE(achievement("ACHIEVEMENT_1")["achieved"].truthy());
  EXPECT_FALSE(achievement("ACHIEVEMENT_1")["seenUnlockAnimation"].truthy());
  openMapPastTitle();
  mainLoop().runFor(100);
  Value map(static_cast<Table*>(scenes().findDialog("map_world")));
  ASSERT_TRUE(map.isTable());
  EXPECT_NE(first(invoke(map["achievementButton"], "findChild", "newAchievements")), Value())
      << "the map's tag sparkles for the unseen unlock";
  clickOn(map["achievementButton"]);
  Value book(static_cast<Table*>(scenes().findDialog("achievements")));
  ASSERT_TRUE(book.isTable());
  EXPECT_FALSE(map["visible"].truthy());
  EXPECT_EQ(book["newUnlocks"], Value(1));
  mainLoop().runFor(1500);
  EXPECT_TRUE(achievement("ACHIEVEMENT_1")["seenUnlockAnimation"].truthy());
  EXPECT_EQ(first(invoke(book, "findChild", "ACHIEVEMENT_1"))["button"]["image"],
            Value("images/gui/dialog_achievement/ACHIEVEMENT_1"));
  // The exit brings the map back.
  clickOn(book["exitButton"]);
  mainLoop().runFor(100);
  EXPECT_TRUE(book["__deleted"].truthy());
  EXPECT_TRUE(map["visible"].truthy());
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];
}

}  // namespace
}  // namespace lo::test
