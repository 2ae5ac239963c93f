// The shop between the map and a level, played through the one input path: level 1-2's popup
// opens the shop, a chapter 1 upgrade is bought there, and levels 1-2 and 1-3 play with it; the
// coins and the purchase come back after a restart.
#include <algorithm>
#include <string>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/data_reader.h"
#include "engine/keys.h"
#include "platform/profile/save_store.h"
#include "script/autoplay/level_round_trip.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo {
namespace {

const char* const kLevels[] = {"chapters/season02/chapter01/level02/gameplay",
                               "chapters/season02/chapter01/level03/gameplay"};

// Level 1-1 won with its stars seen, the shop's tutorial behind it, and coins for two upgrades.
constexpr const char* kProfile =
    "unlockedLevel = { seasonID = 2, chapterID = 1, levelID = 2, bonusID = 0 }\n"
    "mapPage = 0\ncoins = 500\nshopTutorialSeen = true\nlevelStats = {}\n"
    "levelStats[\"2-1-1-0\"] = { completionState = 2, seenStarAnimation = 2 }\n";

class ShopScenario : public testing::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    for (const char* path : kLevels)
      registerContentScript(path, [](ContentCall& c) {
        return doContent("tests/fixture_round_trip_gameplay", &c.env).values;
      });
    Ref<Table> saved = readData(kProfile, "fixture");
    setGlobal("player", first(Value(getClass("TorPlayer"))[K::new_](Value(saved))));
    ASSERT_TRUE(first(invoke(global("player"), "saveToDisk")).truthy());
    quietGame();  // the game starts over the saved profile
  }
  void TearDown() override {
    for (const char* path : kLevels) registerContentScript(path, {});
    FrontEndTest::TearDown();
  }
  static Value player() { return global("player"); }
  static bool bought(int n) {
    return first(invoke(player()["upgradeManager"], "isUpgradeUnlocked", 0, n - 1)).truthy();
  }
  // The share of a work's duration the heroine's work took in the shift (upgrade 1).
  static RoundTripHooks handsWatch(double& share) {
    RoundTripHooks hooks;
    hooks.inShift = [&share](Level&) {
      Value hero = global("hero");
      if (hero.isTable())
        share = first(invoke(hero, "calcValue", "actorWorkDurationMultiplier", 1)).asNumber(0);
    };
    return hooks;
  }
};

TEST_F(ShopScenario, AnUpgradeBoughtBeforeLevelTwoActsInItAndTheNextAndOutlastsARestart) {
  ASSERT_EQ(global("upgradesv2.chapter01.upgrade01.onActive")[1]["args"][2], Value(0.75));
  double price = global("upgradesv2.chapter01.upgrade01.price").asNumber();
  int position = int(global("upgradesv2.chapter01.upgrade01.order").asNumber());
  scenes().switchTo("map");
  run(200);

  double hands = 0;
  RoundTripHooks hooks = handsWatch(hands);
  bool shopSeen = false;
  hooks.inShop = [&](Dialog& d) {
    shopSeen = true;
    Value shop(static_cast<Table*>(&d));
    EXPECT_EQ(shop["levelInfo"]["levelID"], Value(2));
    EXPECT_FALSE(shop["shopDialogTip"].isTable());  // seen before
    EXPECT_EQ(child(shop, "money_label")["text"].str(), "500");
    click(child(shop, ("Item_" + std::to_string(position)).c_str())["itemButton"]);
    Value popup = shop["shopPopup"];
    ASSERT_TRUE(popup.isTable());
    EXPECT_EQ(popup["itemNum"], Value(1));
    click(child(popup, "buy_button"));
    EXPECT_TRUE(bought(1));
    EXPECT_EQ(child(shop, "money_label")["text"].str(), numberText(500 - price));
    run(400);  // the popup shrinks away
  };
  RoundTrip two = playFromMap("1-2", 3600000, hooks);
  ASSERT_TRUE(two.backOnMap) << two.error;
  EXPECT_TRUE(shopSeen);
  EXPECT_GT(two.shiftClicks, 0);
  EXPECT_EQ(hands, 0.75);  // the values' 1, lowered by the upgrade
  EXPECT_GE(player()["levelStats"]["2-1-2-0"]["completionState"].asNumber(), 1);
  double coins = player()["coins"].asNumber();
  EXPECT_GE(coins, 500 - price);  // what is left, and the level's pay

  // Level 1-3 after buying nothing more: the upgrade acts again.
  hands = 0;
  RoundTripHooks next = handsWatch(hands);
  next.inShop = [coins](Dialog& d) {
    Value shop(static_cast<Table*>(&d));
    EXPECT_TRUE(child(child(shop, "Item_1"), "checkmark")["visible"].truthy());
    EXPECT_EQ(child(shop, "money_label")["text"].str(), numberText(coins));
  };
  RoundTrip three = playFromMap("1-3", 3600000, next);
  ASSERT_TRUE(three.backOnMap) << three.error;
  EXPECT_EQ(hands, 0.75);
  coins = player()["coins"].asNumber();

  // A restart reads both back from the profile's store.
  saveStore().reset();
  quietGame();
  EXPECT_TRUE(bought(1));
  for (int n = 2; n <= 7; ++n) EXPECT_FALSE(bought(n)) << n;
  EXPECT_EQ(player()["coins"].asNumber(), coins);
  EXPECT_GE(player()["levelStats"]["2-1-3-0"]["completionState"].asNumber(), 1);
}

}  // namespace
}  // namespace lo
