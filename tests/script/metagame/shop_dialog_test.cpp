// The shop dialog: tiles in their order, prices and the unaffordable look, a buy saved at once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

namespace fs = std::filesystem;

// A booted game over a fresh data folder; reboot() is the next start.
class Shop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "lorisa-shop-XXXXXX").string();
    // mkdtemp replaces the X's inside templ itself, so the real path is known only after this
    // call.
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    folder = templ;
    ::setenv("LORISA_DATA_DIR", folder.c_str(), 1);
    // The game starts only after the variable points at the new folder, so that it runs over empty
    // data.
    quietGame();
  }
  void TearDown() override {
    ::unsetenv("LORISA_DATA_DIR");
    fs::remove_all(folder);
  }
  static Value player() { return global("player"); }
  static void setCoins(double c) { player().asTable()->set(Value("coins"), c); }
  // Chapter and upgrade count from one here and must be single digits, as the zero in the key is
  // fixed: (1, 2) gives chapter01 and upgrade02.
  static Value record(int c, int n) {
    return global(
        "upgradesv2")[Value("chapter0" + std::to_string(c))][Value("upgrade0" + std::to_string(n))];
  }
  static Value open(int chapter) {
    scenes().switchTo("map");
    Value shop = first(invoke(global("scene"), "createDialog", "shopDialog"));
    invoke(global("scene"), "openDialog", shop);
    // Qualified because the fixture's own record(int, int) hides the namespace's function of that
    // name.
    auto info =
        lo::record({{"seasonID", 2}, {"chapterID", chapter}, {"levelID", 2}, {"bonusID", 0}});
    invoke(shop, "open", Value(info));
    return shop;
  }
  static Value part(const Value& node, const std::string& name) {
    return first(invoke(node, "findChild", Value(name)));
  }
  // Tiles are named by position, not by upgrade number; callers turn an upgrade into its position
  // through the record's order.
  static Value tile(const Value& shop, int p) { return part(shop, "Item_" + std::to_string(p)); }
  static Value click(const Value& shop, int p) {
    Value button = tile(shop, p)["itemButton"];
    // Calls the handler directly with the button as its argument, so no input event or frame is
    // needed before the popup is read.
    button["onClick"](button);
    return shop["shopPopup"];
  }
  static bool bought(int c, int n) {
    // The manager counts from zero, hence the two subtractions.
    return first(invoke(player()["upgradeManager"], "isUpgradeUnlocked", c - 1, n - 1)).truthy();
  }
  fs::path folder;
};

TEST_F(Shop, TilesStandAtTheirOrderAndKeepTheirOwnNumber) {
  struct Case {
    std::vector<int> orders;  // order of upgrades 1..7; 0 = none
    std::vector<int> shown;   // upgrade shown at positions 1..7
    size_t assertions;
  };
  // In the second case upgrade 2 has order 1 and upgrade 4 has order 2, so positions 1 and 2 show
  // 2 and 4. In the third, nobody has order 1, so position 1 falls back to upgrade 1; position 2
  // is claimed twice and the lower number wins. Only the missing order asserts, not the duplicate.
  const Case cases[] = {{{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}, 0},
                        {{3, 1, 7, 2, 6, 4, 5}, {2, 4, 1, 6, 7, 5, 3}, 0},
                        {{2, 2, 3, 4, 5, 6, 7}, {1, 1, 3, 4, 5, 6, 7}, 1},
                        {{0, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}, 1}};
  for (const Case& c : cases) {
    quietGame();
    for (int n = 1; n <= 7; ++n)
      record(1, n).asTable()->set(Value("order"),
                                  c.orders[n - 1] ? Value(c.orders[n - 1]) : Value());
    Value shop = open(1);
    for (int p = 1; p <= 7; ++p) {
      Value t = tile(shop, p);
      ASSERT_TRUE(t.isTable()) << p;
      int n = c.shown[p - 1];
      EXPECT_EQ(t["itemNum"], Value(n)) << p;
      // The x comes from the record of the upgrade shown, so a tile's place follows its upgrade
      // and not its position number.
      EXPECT_EQ(t["x"], record(1, n)["x"]) << p;
    }
    EXPECT_EQ(rt().assertions.size(), c.assertions);
    if (c.assertions) {
      EXPECT_NE(rt().assertions[0].find("Can't find 'order' field value 1 for chapter 1 upgrades, "
                                        "returning upgrade with id 1"),
                std::string::npos)
          << rt().assertions[0];
    }
  }
}

TEST_F(Shop, PricesAndTheUnaffordableLook) {
  double price = record(1, 2)["price"].asNumber();
  // One coin short, then exactly enough: the two sides of the affordable limit.
  for (double coins : {price - 1, price}) {
    quietGame();
    setCoins(coins);
    Value shop = open(1);
    EXPECT_EQ(part(shop, "money_label")["text"], Value(numberText(coins)));
    Value t = tile(shop, record(1, 2)["order"].asNumber());
    EXPECT_EQ(part(t, "moneyField")["text"], Value(numberText(price)));
    bool poor = coins < price;
    EXPECT_EQ(part(t, "moneyContainer")["image"],
              Value(poor ? "images/gui/dialog_store/gui/pricetag_unavailable"
                         : "images/gui/dialog_store/gui/pricetag_available"));
    // The popup opens for an unaffordable upgrade as well; only its look and its button differ.
    Value popup = click(shop, record(1, 2)["order"].asNumber());
    ASSERT_TRUE(popup.isTable());
    EXPECT_EQ(popup["itemNum"], Value(2));
    Value buy = popup["buyButton"];
    // Compared with false rather than tested for truth, so a button whose field was never set
    // counts as enabled.
    EXPECT_EQ(buy["enabled"] == Value(false), poor);
    EXPECT_EQ(popup["priceText"]["color1"] == Value(0x640339), poor);
    EXPECT_EQ(popup["moneyIcon"]["image"] == Value("images/gui/common_components/coin_red"), poor);
    EXPECT_EQ(popup["previewImage"]["image"],
              Value("images/gui/dialog_store/chapter01/upgrade_1_2_scr"));
    // Called past the button, which is disabled when poor, so the refusal has to come from the
    // purchase itself.
    invoke(popup, "buyItem");
    EXPECT_EQ(bought(1, 2), !poor);
    EXPECT_EQ(player()["coins"], Value(poor ? coins : 0));
    // The shop is still the one opened before the buy, so its label must have been refreshed in
    // place.
    EXPECT_EQ(part(shop, "money_label")["text"], Value(numberText(poor ? coins : 0)));
    EXPECT_EQ(part(shop, "lorisaMirror")["image"],
              Value(poor ? "images/gui/dialog_store/lorisa_mirror/lorisa_neutral"
                         : "images/gui/dialog_store/lorisa_mirror/lorisa_bought"));
    if (!poor) {
      EXPECT_TRUE(part(t, "checkmark")["visible"].truthy());
      // Every other tag is refreshed: with no coins left, all are unaffordable.
      Value other = tile(shop, record(1, 1)["order"].asNumber());
      EXPECT_EQ(part(other, "moneyContainer")["image"],
                Value("images/gui/dialog_store/gui/pricetag_unavailable"));
    }
  }
}

TEST_F(Shop, ABuyIsSavedAtOnceAndSurvivesARestart) {
  double price = record(1, 3)["price"].asNumber();
  setCoins(price + 25);
  // Puts price + 25 on disk first. If the buy were not saved, the restart would bring back that
  // amount instead of 25.
  ASSERT_TRUE(first(invoke(player(), "saveToDisk")).truthy());
  Value shop = open(1);
  Value popup = click(shop, record(1, 3)["order"].asNumber());
  invoke(popup, "buyItem");
  // Closing the shop before anything else happens keeps both the purchase and its price.
  invoke(shop, "close");
  // Starts again over the same data folder, so what is checked next comes from the saved profile.
  quietGame();
  EXPECT_TRUE(bought(1, 3));
  EXPECT_EQ(player()["coins"], Value(25));
  // A second buy of a bought upgrade takes nothing.
  EXPECT_EQ(first(invoke(player()["upgradeManager"], "buyUpgrade", 0, 2)), Value(false));
  // The 25 coins alone do not show why the buy was refused, but they do show that the refusal cost
  // nothing.
  EXPECT_EQ(player()["coins"], Value(25));
}

}  // namespace
}  // namespace lo::test
