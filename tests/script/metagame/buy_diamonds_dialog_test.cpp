// The coin-to-diamond exchange opened from the map's diamond counter and clicked through the one
// input path: its rate, the strict coin test, and what each diamond bought sets off.
#include <string>

#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo {
namespace {

// Boots the game, opens the exchange as a player would and compares what the dialog shows with
// what the player table holds after a round of clicks. The helpers take the dialog as a script
// value, so a test opens it once and keeps reading that same value. Price, coins and diamonds are
// set between the boot and the opening, because the first look of the dialog is checked as soon as
// it is open.
class BuyDiamonds : public testing::FrontEndTest {
 protected:
  static Value player() { return global("player"); }
  static Value openFromMap() {
    openMapPastTitle();
    run(100);
    click(child(dialog("map_world"), "diamondWidget"));
    run(300);
    return dialog("buy_diamonds");
  }
  // True only when the whole poor look is present and the button is disabled, so a false answer
  // proves just that some part of it is absent.
  static bool looksUnaffordable(const Value& d) {
    Value frame = d["buyButtonImage"], label = d["buyButtonText"];
    bool look = !d["buttonSheen"]["visible"].truthy() && frame["frame"] == Value(1) &&
                frame["width"] == Value(500) &&
                d["moneyIcon"]["image"] == Value("images/gui/common_components/coin_red") &&
                label["color1"] == Value(0x640339) && label["color0"] == Value(0xFD7170);
    return look && !d["buyButton"]["enabled"].truthy();
  }
  // Each comparison adds 0 or 1, so two bursts still hanging under the picture give 2.
  static int bursts(const Value& d) {
    int n = 0;
    for (const auto& c : asNode(d["diamondImage"])->children()) n += c->name == "buyDiamondFX";
    return n;
  }
};

TEST_F(BuyDiamonds, EachClickBuysOneDiamondAtTheRateWhileTheCoinsReachIt) {
  struct Case {
    Value rate;  // the build's diamondPrice; nil: none set
    double coins;
    int clicks;
    double diamonds, coinsLeft;
    bool poorAtStart;
  };
  // With no rate set the price is 300: 299 coins buy nothing, exactly 300 buy one, and 1000 buy
  // three with 100 left, so the fourth click is refused. At a rate of 120, 250 coins buy two and
  // leave 10.
  const Case cases[] = {
      {Value(), 299, 2, 0, 299, true},    {Value(), 300, 2, 1, 0, false},
      {Value(), 900, 3, 3, 0, false},     {Value(), 1000, 4, 3, 100, false},
      {Value(120), 250, 3, 2, 10, false}, {Value(120), 119, 1, 0, 119, true},
  };
  for (const Case& c : cases) {
    quietGame();
    setGlobal("diamondPrice", c.rate);
    player().asTable()->set(Value("coins"), c.coins);
    player().asTable()->set(Value("diamonds"), 2);
    std::string at = numberText(c.rate.asNumber(300)) + " for " + numberText(c.coins);
    Value d = openFromMap();
    ASSERT_TRUE(d.isTable()) << at;
    EXPECT_EQ(d["buyButtonText"]["text"].str(), numberText(c.rate.asNumber(300))) << at;
    EXPECT_EQ(looksUnaffordable(d), c.poorAtStart) << at;
    EXPECT_EQ(d["coinCount"]["text"].str(), numberText(c.coins)) << at;
    // Opening the dialog may already have logged events, so only the difference from here is
    // compared; the sample counts below are compared whole and rely on starting each case at zero.
    size_t events = callCount("trackEvent");
    for (int i = 0; i < c.clicks; ++i) click(d["buyButton"]);
    int bought = int(c.diamonds);
    EXPECT_EQ(player()["diamonds"].asNumber(), 2 + c.diamonds) << at;
    EXPECT_EQ(player()["coins"].asNumber(), c.coinsLeft) << at;
    EXPECT_EQ(d["diamondCount"]["text"].str(), numberText(2 + c.diamonds)) << at;
    EXPECT_EQ(d["coinCount"]["text"].str(), numberText(c.coinsLeft)) << at;
    EXPECT_EQ(looksUnaffordable(d), c.coinsLeft < c.rate.asNumber(300)) << at;
    EXPECT_EQ(callCount("trackEvent") - events, size_t(bought)) << at;
    EXPECT_EQ(audio().sampleCounts["sound/gameplay/hero/clean_sparkle"], size_t(bought)) << at;
    EXPECT_EQ(bursts(d), bought) << at;
    Value progress = first(invoke(player()["achievementManager"], "getAchievement",
                                  "ACHIEVEMENT_18"))["currentProgress"];
    EXPECT_EQ(progress.asNumber(), bought) << at;
    // Each diamond's second sound comes 1200 ms after its click.
    EXPECT_EQ(audio().sampleCounts["sound/UI/diamonds_added"], 0u) << at;
    run(1200);
    EXPECT_EQ(audio().sampleCounts["sound/UI/diamonds_added"], size_t(bought)) << at;
    EXPECT_TRUE(dialog("map_world")["visible"].truthy()) << at;  // nothing hidden under it
  }
}

TEST_F(BuyDiamonds, TheCloseButtonAndAClickOutsideCloseIt) {
  for (bool outside : {false, true}) {
    quietGame();
    Value d = openFromMap();
    ASSERT_TRUE(d.isTable());
    if (outside) {
      // The click is queued 1 ms ahead, so frames must run before it takes effect.
      mainLoop().queueClick(mainLoop().now() + 1, 5, 5);
      run(48);
    } else {
      click(d["closeButton"]);
    }
    run(300);
    EXPECT_TRUE(d["__deleted"].truthy()) << outside;
    EXPECT_FALSE(first(invoke(global("scene"), "hasDialog", "buy_diamonds")).truthy());
  }
}

}  // namespace
}  // namespace lo
