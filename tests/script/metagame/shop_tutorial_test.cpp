// The shop's tutorial played through the one input path: when it starts, its four steps as the
// player clicks through them, and how it ends when the step-three popup closes without a purchase.
#include <string>

#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "platform/profile/player.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo {
namespace {

class ShopTutorial : public testing::FrontEndTest {
 protected:
  static Value player() { return global("player"); }
  // A new run over a profile that has never been saved.
  static void fresh() {
    quietGame();
    erasePlayer(1);
    loadPlayer(1);
  }
  static void setCoins(double c) { player().asTable()->set(Value("coins"), c); }
  static double price(int n) {
    return global(("upgradesv2.chapter01.upgrade0" + std::to_string(n)).c_str())["price"]
        .asNumber();
  }
  static bool bought(int n) {
    return first(invoke(player()["upgradeManager"], "isUpgradeUnlocked", 0, n - 1)).truthy();
  }
  static Value openShop() {
    scenes().switchTo("map");
    run(100);
    Value shop = open("shopDialog");
    auto info = record({{"seasonID", 2}, {"chapterID", 1}, {"levelID", 2}, {"bonusID", 0}});
    invoke(shop, "open", Value(info));
    run(600);
    return shop;
  }
  static Value tile(const Value& shop, int p) {
    return child(shop, ("Item_" + std::to_string(p)).c_str());
  }
  // Where the tip stands and what it shows: position, text, frame, OK button.
  static std::string tip(const Value& shop) {
    Value t = shop["shopDialogTip"];
    Value frame = t["borderSprite"], text = t["tipText"];
    return numberText(t["x"].asNumber()) + "," + numberText(t["y"].asNumber()) + " " +
           text["text"].str() + " x" + numberText(text["x"].asNumber()) + " " +
           numberText(frame["width"].asNumber()) + "x" + numberText(frame["height"].asNumber()) +
           " " + frame["image"].str().substr(std::string("images/gui/hintdialog/").size()) +
           (t["okButton"]["visible"].truthy() ? " ok" : " no ok");
  }
  // Which controls of the shop take clicks: the seven tiles, then close and play.
  static std::string working(const Value& shop) {
    std::string out;
    for (int p = 1; p <= 7; ++p) out += tile(shop, p)["itemButton"]["enabled"].truthy() ? "1" : "0";
    out += shop["menuButton"]["enabled"].truthy() ? " close" : " -";
    out += shop["playButton"]["enabled"].truthy() ? " play" : " -";
    return out;
  }
};

TEST_F(ShopTutorial, FourStepsLeadThroughTheFifthUpgradeToThePlay) {
  setCoins(price(5) + 50);
  Value shop = openShop();
  EXPECT_TRUE(player()["shopTutorialSeen"].truthy());
  EXPECT_EQ(tip(shop), "10,-350 " + getText("UPGRADES_HINT1_TEXT") + " x-10 900x350 hint ok");
  EXPECT_EQ(working(shop), "1111111 close play");

  click(child(shop["shopDialogTip"], "okButton"));
  EXPECT_EQ(tip(shop),
            "10,-400 " + getText("UPGRADES_HINT2_TEXT") + " x-20 900x350 hint_bottom_right no ok");
  EXPECT_EQ(shop["doTutorialStep"], Value(3));

  click(tile(shop, 5)["itemButton"]);
  Value popup = shop["shopPopup"];
  ASSERT_TRUE(popup.isTable());
  EXPECT_EQ(popup["itemNum"], Value(5));
  // The text keeps step two's x; the OK button stays hidden.
  EXPECT_EQ(tip(shop), "10,150 " + getText("UPGRADES_HINT3_TEXT") + " x-20 900x300 hint no ok");
  EXPECT_EQ(working(shop), "0000000 - -");
  EXPECT_FALSE(popup["closeOnClickOutside"].truthy());
  // A click beside the popup neither closes it nor reaches the disabled shop.
  click(tile(shop, 1)["itemButton"]);
  EXPECT_EQ(shop["shopPopup"], popup);
  EXPECT_FALSE(popup["__deleted"].truthy());

  click(child(popup, "buy_button"));
  EXPECT_TRUE(bought(5));
  EXPECT_EQ(player()["coins"], Value(50));
  double h = screen().unitHeight;
  EXPECT_EQ(tip(shop), "250," + numberText(h * 0.5 - 450) + " " + getText("UPGRADES_HINT4_TEXT") +
                           " x-20 900x300 hint_bottom_right no ok");
  EXPECT_TRUE(popup["closeOnClickOutside"].truthy());
  EXPECT_EQ(working(shop), "0000000 - play");
  EXPECT_TRUE(shop["doTutorialStep"].isNil());

  click(shop["playButton"]);
  run(1000);
  EXPECT_EQ(scenes().current()->sceneId, "game");
}

TEST_F(ShopTutorial, StartsOnTheFirstVisitThatCanAffordTheFifthUpgrade) {
  struct Case {
    double coins;
    bool seen, fifthBought, starts;
  };
  const Case cases[] = {{price(5) - 1, false, false, false},
                        {price(5), false, false, true},
                        {price(5) + 1000, true, false, false},
                        {price(5) + 1000, false, true, false}};
  for (const Case& c : cases) {
    fresh();
    setCoins(c.coins);
    if (c.seen) player().asTable()->set(Value("shopTutorialSeen"), true);
    if (c.fifthBought) invoke(player()["upgradeManager"], "buyUpgrade", 0, 4);
    Value shop = openShop();
    EXPECT_EQ(shop["shopDialogTip"].isTable(), c.starts) << c.coins;
    EXPECT_EQ(player()["shopTutorialSeen"].truthy(), c.starts || c.seen) << c.coins;
  }
}

TEST_F(ShopTutorial, SeenOnceItStaysSeenThroughAPurchaseAndARestart) {
  setCoins(price(1) + price(5));
  Value shop = openShop();
  ASSERT_TRUE(shop["shopDialogTip"].isTable());
  invoke(shop, "close");
  run(300);
  EXPECT_FALSE(openShop()["shopDialogTip"].isTable());  // the next visit in the same run
  Value again = openShop();
  click(tile(again, 1)["itemButton"]);
  Value popup = again["shopPopup"];
  ASSERT_TRUE(popup.isTable());
  invoke(popup, "buyItem");  // saves the profile
  quietGame();
  EXPECT_TRUE(bought(1));
  EXPECT_TRUE(player()["shopTutorialSeen"].truthy());
  EXPECT_FALSE(openShop()["shopDialogTip"].isTable());
}

// Step three's popup closed without buying: by its close button, by Escape, or over a fifth
// upgrade bought at step one (no buy button) or not affordable any more (a disabled one).
TEST_F(ShopTutorial, AStepThreePopupClosedWithoutBuyingEndsTheTutorial) {
  enum How { CloseButton, Escape, BoughtBefore, TooPoor };
  for (How how : {CloseButton, Escape, BoughtBefore, TooPoor}) {
    fresh();
    setCoins(price(5) + (how == BoughtBefore ? price(5) : 0));
    Value shop = openShop();
    if (how == BoughtBefore) invoke(player()["upgradeManager"], "buyUpgrade", 0, 4);
    if (how == TooPoor) setCoins(price(5) - 1);
    click(child(shop["shopDialogTip"], "okButton"));
    click(tile(shop, 5)["itemButton"]);
    Value popup = shop["shopPopup"];
    ASSERT_EQ(shop["doTutorialStep"], Value(4)) << how;
    if (how == Escape) {
      mainLoop().queueKey(mainLoop().now() + 1, "escape");
      run(48);
    } else {
      if (how == BoughtBefore) {
        EXPECT_FALSE(child(popup, "buy_button")["visible"].truthy());
      }
      if (how == TooPoor) {
        click(child(popup, "buy_button"));  // disabled: nothing happens
        EXPECT_FALSE(popup["__deleted"].truthy());
      }
      click(popup["closeButton"]);
    }
    run(400);
    EXPECT_TRUE(popup["__deleted"].truthy()) << how;
    EXPECT_TRUE(shop["doTutorialStep"].isNil()) << how;
    EXPECT_FALSE(shop["shopDialogTip"]["visible"].truthy()) << how;
    EXPECT_EQ(working(shop), "1111111 close play") << how;
    EXPECT_EQ(bought(5), how == BoughtBefore) << how;
    // The tile's hook stays, and moves nothing on any more.
    click(tile(shop, 5)["itemButton"]);
    EXPECT_TRUE(shop["doTutorialStep"].isNil()) << how;
    EXPECT_FALSE(shop["shopPopup"]["closeOnClickOutside"].isFalse()) << how;
  }
}

}  // namespace
}  // namespace lo
