#include <gtest/gtest.h>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "script/metagame/register.h"
#include "tests/script/game_test_support.h"

namespace lo::test {
namespace {

TEST(PlayerMoney, CoinsAndDiamondsNeverFallBelowZero) {
  quietGame();
  Value player = global("player");
  player.asTable()->set(Value("coins"), -40);
  EXPECT_EQ(player["coins"], Value(0));
  player.asTable()->set(Value("coins"), 100);
  EXPECT_EQ(first(invoke(player, "removeCoins", 150)), Value(false));
  EXPECT_EQ(first(invoke(player, "removeCoins", 100)), Value(true));
  EXPECT_EQ(player["coins"], Value(0));
  invoke(player, "addDiamonds", -3);
  EXPECT_EQ(player["diamonds"], Value(0));
  player.asTable()->set(Value("diamonds"), "many");
  EXPECT_EQ(player["diamonds"], Value(0));
  EXPECT_EQ(rt().assertions.size(), 1u);
}

TEST(PlayerMoney, ADiamondPriceOfZeroOrLessIsRefusedAtStart) {
  for (Value price : {Value(0), Value(-300), Value("cheap")}) {
    quietGame();
    rt().assertions.clear();
    setGlobal("diamondPrice", price);
    installUpgradeCatalogue();
    EXPECT_TRUE(global("diamondPrice").isNil());
    ASSERT_EQ(rt().assertions.size(), 1u);
    EXPECT_NE(rt().assertions[0].find("diamondPrice"), std::string::npos);
  }
  setGlobal("diamondPrice", 500);
  installUpgradeCatalogue();
  EXPECT_EQ(global("diamondPrice"), Value(500));
}

}  // namespace
}  // namespace lo::test
