// A profile half way through chapter 1 opens the dress-up doll from the map, buys a dress, puts it
// on, takes a picture and copies it out; after a restart the purchase, the outfit, the photo and
// the diamonds are as it left them.
#include <filesystem>

#include "platform/profile/paper_doll.h"
#include "tests/script/metagame/dressup_fixture.h"

namespace lo {
namespace {

using DressupScenario = testing::DressupTest;

TEST_F(DressupScenario, BoughtWornAndPhotographedOutlastARestart) {
  loadProfile("profile_chapter1_level5", 3);
  Value d = dressupFromMap();
  ASSERT_TRUE(d.isTable());
  Value map = dialog("map_world");

  // Dress03 costs 3: the popup sells it, the tile turns owned, the second click puts it on.
  buyAndWear(d, 1, "Dress03");
  EXPECT_EQ(player()["diamonds"].asNumber(), 0);

  // The camera: the stage opens 800 ms later with the dress on its doll and the picture kept.
  click(d["cameraButton"]);
  EXPECT_EQ(lastEvent("picture_taken"), "");
  run(700);
  EXPECT_FALSE(scenes().hasDialog("shareDress"));
  run(200);
  Value stage = dialog("shareDress");
  ASSERT_TRUE(stage.isTable());
  EXPECT_EQ(toText(first(invoke(stage["doll"], "itemInSlot", "dress"))), "Dress03");
  EXPECT_EQ(player()["achievement17"]["Dress03"], Value(true));
  EXPECT_TRUE(keptPictures().count("screenshot_facebook"));
  // On a 4:3 screen the save button covers the share button's upper part: click its lower part.
  double x = 0, y = 80;
  asNode(stage["buttonShare"])->toGlobal(x, y);
  mainLoop().queueClick(mainLoop().now() + 1, x, y);
  run(48);
  EXPECT_EQ(lastEvent("native_share_click"),
            "&body=Model01&accessory=&shoes=&dress=Dress03&top=&bottom=");
  EXPECT_EQ(callCount("shareImageNative"), 1u);
  // Headless there are no pixels to copy: nothing is written.
  click(stage["buttonSave"]);
  EXPECT_FALSE(std::filesystem::exists(folder / kDesktopPictureName));
  click(stage["buttonBack"]);
  EXPECT_FALSE(scenes().hasDialog("shareDress"));

  // Shoes on (saved at once, with the photo record), then back to the map.
  click(child(d, "tab4"));
  click(tile(d, 4, "Shoes01"));
  click(d["exitButton"]);
  run(100);
  EXPECT_TRUE(map["visible"].truthy());
  EXPECT_FALSE(scenes().hasDialog("dressup"));

  quietGame();
  EXPECT_EQ(player()["unlockedDollItems"]["Dress03"], Value(true));
  EXPECT_EQ(worn("dress"), Value("Dress03"));
  EXPECT_EQ(worn("shoes"), Value("Shoes01"));
  EXPECT_EQ(player()["achievement17"]["Dress03"], Value(true));
  EXPECT_EQ(player()["diamonds"].asNumber(), 0);
  EXPECT_EQ(player()["coins"].asNumber(), 420);
  Value again = dressup();
  EXPECT_TRUE(tile(again, 1, "Dress03")["unlocked"].truthy());
  EXPECT_EQ(tile(again, 1, "Dress03")["background"]["frame"].asNumber(), 3);
  EXPECT_EQ(child(first(invoke(again, "getTab", 1)), "progress")["text"].str(), "3/8");
}

}  // namespace
}  // namespace lo
