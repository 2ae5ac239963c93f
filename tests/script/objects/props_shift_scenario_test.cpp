// A shift with the shop-floor props played through the one input path: the dress pattern sewn
// into the rack, a soda from the vending machine, the parrot's feather picked up, and then the
// scripted player serving the customer a restocked dress and picking up the next feather.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/playback.h"
#include "tests/script/game_test_support.h"
#include "tests/script/stations/station_fixture.h"

namespace lo::test {
namespace {

Value objectOf(Level& level, const char* name) {
  return first(invoke(Value(&level), "getObject", name));
}

bool trayHolds(Level& level, const char* id) {
  Value tray = first(invoke(Value(&level), "getTray", global("hero")));
  Value products = first(invoke(tray, "getProducts", true));
  bool found = false;
  if (Table* list = products.asTable())
    list->forEach([&](const Value&, const Value& p) { found = found || p["name"] == Value(id); });
  return found;
}

double stockOf(Level& level, const char* name) {
  return objectOf(level, name)["stock"].asNumber();
}

// The progress the profile's achievement manager keeps for the step "restock_dresses".
double restockDressesProgress() {
  Value manager = global("player")["achievementManager"];
  return first(invoke(manager, "getAchievement", "restock_dresses"))["currentProgress"].asNumber();
}

// The player's steps, each clicked once the one before has shown on the floor.
struct PropsScript {
  std::optional<ScriptedPlayer> player;
  int step = 0;
  bool barShown = false;
  std::vector<std::string> seen;

  std::string frame(Level& level) {
    if (!player) player.emplace(level);
    Value bar = objectOf(level, "sewingmachine")["progressBar"];
    barShown = barShown || bar["visible"].truthy();
    auto note = [&](const std::string& what) {
      seen.push_back(what);
      return what;
    };
    switch (step) {
      case 0:
        if (level.shiftTime < 500) return "";
        ++step;
        player->click(objectOf(level, "pattern"));
        return note("click pattern");
      case 1:
        if (stockOf(level, "dresses") < 2) return "";
        ++step;
        player->click(objectOf(level, "vending"));
        return note("dresses 2, click vending");
      case 2:
        if (!objectOf(level, "vending")["spinning"].truthy()) return "";
        ++step;
        player->click(objectOf(level, "vending"));
        return note("click vending to choose");
      case 3:
        if (!trayHolds(level, "#s1")) return "";
        ++step;
        return note("soda on the tray");
      case 4:
        if (!objectOf(level, "feather")["available"].truthy()) return "";
        ++step;
        player->click(objectOf(level, "feather"));
        return note("click feather");
      case 5:
        if (stockOf(level, "feathers") < 1) return "";
        ++step;
        return note("feathers 1");
      default:
        player->frame();
        return "";
    }
  }
};

TEST(PropsShift, ThePlayerSewsBuysAndPicksUpThenServesARestockedDress) {
  PropsScript script;
  Playback p = playLevelPath("tests/fixture_props_shift", 5, {},
                             [&](Level& level) { return script.frame(level); });
  std::string timeline;
  for (const std::string& line : p.lines) timeline += line + "\n";
  ASSERT_TRUE(p.error.empty()) << p.error;
  EXPECT_EQ(script.seen, (std::vector<std::string>{"click pattern", "dresses 2, click vending",
                                                   "click vending to choose", "soda on the tray",
                                                   "click feather", "feathers 1"}))
      << timeline;
  EXPECT_TRUE(script.barShown) << "the machine without a minigame shows its bar while sewing";
  Level& level = *currentLevel();
  EXPECT_EQ(stockOf(level, "dresses"), 1) << "two sewn, one served\n" << timeline;
  // The scripted feather and the next one, which the scripted player (its props) picks up.
  EXPECT_EQ(stockOf(level, "feathers"), 2) << timeline;
  EXPECT_EQ(happenings("PickupFeather"), 2);
  EXPECT_EQ(restockDressesProgress(), 1) << "once per restock, whatever the worth";
  EXPECT_NE(timeline.find("score 10 stars 1 served 1 lost 0"), std::string::npos) << timeline;
}

}  // namespace
}  // namespace lo::test
