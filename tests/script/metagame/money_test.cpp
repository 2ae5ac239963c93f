// The player's money: coins and diamonds bounded, prices refused, upgrades bought, profiles loaded.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/class_registry.h"
#include "engine/data_reader.h"
#include "engine/runtime.h"
#include "platform/profile/player.h"
#include "script/metagame/register.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

TEST(PlayerMoney, CoinsAndDiamondsNeverFallBelowZero) {
  quietGame();
  Value player = global("player");
  // The amount is written straight to the field, with no method in between, so this checks that
  // the lower bound holds for plain assignment too.
  player.asTable()->set(Value("coins"), -40);
  EXPECT_EQ(player["coins"], Value(0));
  player.asTable()->set(Value("coins"), 100);
  // 150 against 100 coins is refused whole, not paid in part; the next removal of exactly 100
  // succeeds only because the balance is untouched.
  EXPECT_EQ(first(invoke(player, "removeCoins", 150)), Value(false));
  EXPECT_EQ(first(invoke(player, "removeCoins", 100)), Value(true));
  EXPECT_EQ(player["coins"], Value(0));
  invoke(player, "addDiamonds", -3);
  EXPECT_EQ(player["diamonds"], Value(0));
  player.asTable()->set(Value("diamonds"), "many");
  EXPECT_EQ(player["diamonds"], Value(0));
  // The count covers the whole test: the clamped write, the refused payment, the negative gift and
  // the text value may together leave just one assertion.
  EXPECT_EQ(rt().assertions.size(), 1u);
}

TEST(PlayerMoney, ADiamondPriceOfZeroOrLessIsRefusedAtStart) {
  for (Value price : {Value(0), Value(-300), Value("cheap")}) {
    quietGame();
    // Cleared after the start, so the count below belongs to the catalogue install alone.
    rt().assertions.clear();
    setGlobal("diamondPrice", price);
    // The install is what judges the price, so the global has to be set before it; a refused price
    // ends as nil rather than as a default.
    installUpgradeCatalogue();
    EXPECT_TRUE(global("diamondPrice").isNil());
    ASSERT_EQ(rt().assertions.size(), 1u);
    EXPECT_NE(rt().assertions[0].find("diamondPrice"), std::string::npos);
  }
  // An earlier refusal must not stick: a valid price set in the same game survives the next
  // install.
  setGlobal("diamondPrice", 500);
  installUpgradeCatalogue();
  EXPECT_EQ(global("diamondPrice"), Value(500));
}

}  // namespace
}  // namespace lo::test

namespace lo::test {
namespace {

// A double holds every whole number up to 2^53, about 9e15, exactly, so balances up to this cap
// lose no single coin to rounding.
constexpr double kCap = 1e15;

// What each way of changing the money leaves, from 100 coins and 10 diamonds; a refused value
// is asserted and changes nothing.
TEST(PlayerMoney, NonFiniteValuesAreRefusedAndMoneyStopsAtTheCap) {
  // A finite excess is cut to the cap without an assertion, while a non-finite value is asserted
  // and dropped. So 1e308 gives kCap, but 1e308 + 1e308 overflows to infinity before the write and
  // leaves the 100 coins.
  struct Case {
    const char* what;
    void (*change)(const Value& player);
    // The amounts expected after the change, not the starting ones.
    double coins, diamonds;
    bool asserted;
  } cases[] = {
      {"NaN", [](const Value& p) { p.asTable()->set(Value("coins"), NAN); }, 100, 10, true},
      {"infinity", [](const Value& p) { p.asTable()->set(Value("diamonds"), INFINITY); }, 100, 10,
       true},
      {"1e308 + 1e308", [](const Value& p) { p.asTable()->set(Value("coins"), 1e308 + 1e308); },
       100, 10, true},
      {"1e308", [](const Value& p) { p.asTable()->set(Value("coins"), 1e308); }, kCap, 10, false},
      {"the cap", [](const Value& p) { p.asTable()->set(Value("diamonds"), kCap); }, 100, kCap,
       false},
      {"two huge gifts",
       [](const Value& p) {
         invoke(p, "addCoins", 1e308);
         // The first gift stops at 1e15, so this sum is finite again and is cut to the cap; with
         // an uncapped balance it would overflow to infinity.
         invoke(p, "addCoins", 1e308);
       },
       kCap, 10, false},
      {"a NaN payment", [](const Value& p) { invoke(p, "removeCoins", NAN); }, 100, 10, false},
      {"a negative payment", [](const Value& p) { invoke(p, "removeDiamonds", -5); }, 100, 10,
       false},
  };
  TempDataFolder data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quietGame();
    Value player = global("player");
    player.asTable()->set(Value("coins"), 100);
    player.asTable()->set(Value("diamonds"), 10);
    // Drops whatever the start and the two writes above asserted, so that only the change under
    // test counts.
    rt().assertions.clear();
    c.change(player);
    // NaN compares unequal to everything, itself included, so a NaN that had slipped into the
    // balance would fail here.
    EXPECT_EQ(player["coins"].asNumber(), c.coins);
    EXPECT_EQ(player["diamonds"].asNumber(), c.diamonds);
    EXPECT_EQ(!rt().assertions.empty(), c.asserted);
    EXPECT_TRUE(first(invoke(player, "saveToDisk")).truthy());
    loadPlayer(1);
    // Read through the global again, because the local player was fetched before the load.
    EXPECT_EQ(global("player")["coins"].asNumber(), c.coins);
  }
}

// A purchase needs the whole price and a catalogue record; a refused one takes nothing.
TEST(PlayerMoney, BuyUpgradeRefusesWithoutTheCoinsOrTheRecord) {
  TempDataFolder data;
  quietGame();
  Value player = global("player"), manager = player["upgradeManager"];
  double price = global("upgradesv2.chapter01.upgrade02.price").asNumber();
  // One coin short is the tightest refusal; the exact price further down is the tightest success.
  player.asTable()->set(Value("coins"), price - 1);
  // The manager counts from zero, so (0, 1) is chapter01.upgrade02, the record whose price was
  // read above.
  EXPECT_EQ(first(invoke(manager, "buyUpgrade", 0, 1)), Value(false));
  EXPECT_FALSE(first(invoke(manager, "isUpgradeUnlocked", 0, 1)).truthy());
  EXPECT_EQ(player["coins"].asNumber(), price - 1);
  rt().assertions.clear();
  player.asTable()->set(Value("coins"), 1e6);
  // A million coins are at hand, so the missing record is to blame: (0, 8) would be upgrade09 of
  // chapter 1 and (8, 0) the first upgrade of chapter 9. Each asserts once.
  EXPECT_EQ(first(invoke(manager, "buyUpgrade", 0, 8)), Value(false));
  EXPECT_EQ(first(invoke(manager, "buyUpgrade", 8, 0)), Value(false));
  EXPECT_EQ(rt().assertions.size(), 2u);
  EXPECT_EQ(player["coins"].asNumber(), 1e6);
  player.asTable()->set(Value("coins"), price);
  EXPECT_EQ(first(invoke(manager, "buyUpgrade", 0, 1)), Value(true));
  EXPECT_EQ(player["coins"].asNumber(), 0);
  EXPECT_TRUE(first(invoke(player, "saveToDisk")).truthy());
  loadPlayer(1);
  EXPECT_TRUE(first(invoke(global("player.upgradeManager"), "isUpgradeUnlocked", 0, 1)).truthy());
}

TEST(PlayerMoney, AnInfiniteDiamondPriceIsRefused) {
  quietGame();
  rt().assertions.clear();
  // Infinity is greater than zero, so a check for a positive price alone would let it through.
  setGlobal("diamondPrice", INFINITY);
  installUpgradeCatalogue();
  EXPECT_TRUE(global("diamondPrice").isNil());
  EXPECT_EQ(rt().assertions.size(), 1u);
}

// Profiles edited by hand load normalised, and save as they loaded.
TEST(PlayerMoney, AHandEditedProfileLoadsNormalisedAndSaves) {
  struct Case {
    const char* text;
    double coins, diamonds;
    // Null skips the achievement checks, and the two fields after it are then unused.
    const char* progressOf;
    double progress;
    bool achieved;
  } cases[] = {
      {"coins = -40\ndiamonds = 1e300", 0, kCap, nullptr, 0, false},
      {"achievements = { ACHIEVEMENT_1 = { currentProgress = 999, achieved = false } }", 0, 0,
       "ACHIEVEMENT_1", 25, true},
      {"achievements = { ACHIEVEMENT_1 = { currentProgress = -3 } }", 0, 0, "ACHIEVEMENT_1", 0,
       false},
      {"achievements = { ACHIEVEMENT_1 = { currentProgress = 2, achieved = true } }", 0, 0,
       "ACHIEVEMENT_1", 25, true},
      {"achievements = { NO_SUCH_TROPHY = { currentProgress = 5, achieved = true } }", 0, 0,
       nullptr, 0, false},
  };
  TempDataFolder data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    quietGame();
    std::string text =
        std::string(c.text) +
        "\nunlockedDollItems = { hat1 = true, hat2 = \"yes\", hat3 = 1, hat4 = false }"
        "\nupgrades = { [\"0-1\"] = true, [\"0-2\"] = \"no\" }\n";
    // The parsed text goes directly to the constructor, so the normalising is seen before any file
    // is written.
    Value player =
        first(Value(getClass("TorPlayer"))[Value("new")](Value(readData(text, "hand-edited"))));
    setGlobal("player", player);
    EXPECT_EQ(player["coins"].asNumber(), c.coins);
    EXPECT_EQ(player["diamonds"].asNumber(), c.diamonds);
    Value dolls = player["unlockedDollItems"];
    EXPECT_EQ(dolls["hat1"], Value(true));
    // Only a real true counts as unlocked: the text, the number 1 and false are all dropped to
    // nil.
    for (const char* other : {"hat2", "hat3", "hat4"}) EXPECT_TRUE(dolls[other].isNil()) << other;
    Value manager = player["upgradeManager"];
    EXPECT_TRUE(first(invoke(manager, "isUpgradeUnlocked", 0, 1)).truthy());
    // The key "0-2" holds the text "no", which must not pass as a purchase merely because it is
    // present.
    EXPECT_FALSE(first(invoke(manager, "isUpgradeUnlocked", 0, 2)).truthy());
    Value achievements = player["achievements"];
    EXPECT_TRUE(achievements["NO_SUCH_TROPHY"].isNil());
    if (c.progressOf) {
      Value a = first(invoke(player["achievementManager"], "getAchievement", c.progressOf));
      EXPECT_EQ(a["currentProgress"].asNumber(), c.progress);
      EXPECT_EQ(a["achieved"].truthy(), c.achieved);
    }
    // A failed save must stop the test here, or the load below could read what an earlier case
    // left in the shared folder.
    ASSERT_TRUE(first(invoke(player, "saveToDisk")).truthy());
    loadPlayer(1);
    EXPECT_EQ(global("player")["coins"].asNumber(), c.coins);
    EXPECT_EQ(global("player")["unlockedDollItems"]["hat2"], Value());
  }
}

}  // namespace
}  // namespace lo::test
