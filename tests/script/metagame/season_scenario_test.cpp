// A profile wins a trophy in a played shift and sees its notice, then buys a dress with the
// diamonds it has, puts it on and wins the photo trophy with its picture; after a restart the
// trophies, the dress, the outfit, the photo record, the coins and the diamonds are as it left
// them.
#include "platform/profile/achievement_manager.h"
#include "tests/script/metagame/dressup_fixture.h"
#include "tests/script/metagame/sewing_shop.h"

namespace lo {
namespace {

using SeasonScenario = testing::DressupTest;
using test::achievement;

TEST_F(SeasonScenario, TrophyDressAndPictureOutlastARestart) {
  loadProfile("profile_chapter1_level5", 3);
  const double coins = player()["coins"].asNumber();
  Value catalogue = global("achievementCatalogue");
  catalogue["ACHIEVEMENT_1"].asTable()->rawset(Value("target"), 2);
  catalogue["ACHIEVEMENT_17"].asTable()->rawset(Value("target"), 1);

  // Two restocks in the shift win the trophy; its notice shows and closes by itself.
  Ref<Level> level = test::playSewingShop();
  test::restockTo(first(invoke(Value(level), "getObject", "rack")), 2);
  EXPECT_TRUE(achievement("ACHIEVEMENT_1")["achieved"].truthy());
  Ref<Dialog> notice = test::awaitAchievementPopup();
  ASSERT_TRUE(notice);
  EXPECT_EQ(Value(static_cast<Table*>(notice.get()))["header"]["text"], Value("Seamstress"));
  run(kAchievementNoticeMs + 400);
  EXPECT_TRUE(notice->deleted);

  // On the map the doll sells Dress03 for the three diamonds; a second click puts it on.
  Value d = dressupFromMap();
  ASSERT_TRUE(d.isTable());
  buyAndWear(d, 1, "Dress03");
  EXPECT_EQ(player()["diamonds"].asNumber(), 0);

  // The camera opens the picture stage with the dress on its doll; the first photo of a new item
  // wins the photo trophy, which saves the profile with the photo record.
  click(d["cameraButton"]);
  run(900);
  Value stage = dialog("shareDress");
  ASSERT_TRUE(stage.isTable());
  EXPECT_EQ(toText(first(invoke(stage["doll"], "itemInSlot", "dress"))), "Dress03");
  EXPECT_EQ(lastEvent("picture_taken"), "");
  EXPECT_TRUE(achievement("ACHIEVEMENT_17")["achieved"].truthy());
  Ref<Dialog> photoNotice = test::awaitAchievementPopup();
  ASSERT_TRUE(photoNotice);
  EXPECT_EQ(Value(static_cast<Table*>(photoNotice.get()))["progress"]["text"], Value("1/1"));
  click(stage["buttonBack"]);
  click(d["exitButton"]);
  run(100);
  EXPECT_TRUE(dialog("map_world")["visible"].truthy());
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];

  quietGame();
  EXPECT_TRUE(achievement("ACHIEVEMENT_1")["achieved"].truthy());
  EXPECT_TRUE(achievement("ACHIEVEMENT_17")["achieved"].truthy());
  EXPECT_EQ(player()["unlockedDollItems"]["Dress03"], Value(true));
  EXPECT_EQ(worn("dress"), Value("Dress03"));
  EXPECT_EQ(player()["achievement17"]["Dress03"], Value(true));
  EXPECT_EQ(player()["diamonds"].asNumber(), 0);
  EXPECT_EQ(player()["coins"].asNumber(), coins);
  EXPECT_TRUE(tile(dressup(), 1, "Dress03")["unlocked"].truthy());
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions[0];
}

}  // namespace
}  // namespace lo
