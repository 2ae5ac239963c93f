// A shift in which each click on a workstation button wins a step of ACHIEVEMENT_1.
#pragma once

#include "tests/script/level/level_test_support.h"

namespace lo::test {

// An object of the shop floor at (x, 900).
inline Value shopObject(const char* cls, const char* name, double x,
                        std::initializer_list<std::pair<Value, Value>> more) {
  Value o = rec({{"class", cls}, {"name", name}, {"x", x}, {"y", 900}});
  for (const auto& [k, v] : more) o.asTable()->rawset(k, v);
  return o;
}

// A started shift of a sewing machine restocking the rack of dresses "rack" through its
// workstation button at (600, 900).
inline Ref<Level> playSewingShop() {
  Value dress("#dress");
  return LevelTest::startShift(
      {shopObject("SewingMachine", "sew", 1000,
                  {{"workPos", rec({{"x", 1000}, {"y", 1000}})},
                   {"throwPosition", rec({{"x", 0}, {"y", 0}})}}),
       shopObject("IngredientButton", "rack", 1400,
                  {{"ingredientName", dress}, {"usesStock", true}, {"maxStock", 5}}),
       shopObject("WorkstationIngredientButton", "button", 600,
                  {{"ingredientName", dress},
                   {"workstationName", "sew"},
                   {"notifyObjectId", "rack"},
                   {"worth", 1},
                   {"clickable", true},
                   {"width", 120},
                   {"height", 120}})});
}

// Clicks the button of the sewing shop until the rack holds `stock` dresses.
inline void restockTo(const Value& rack, double stock) {
  for (double restock = rack["stock"].asNumber() + 1; restock <= stock; ++restock) {
    mainLoop().queueClick(mainLoop().now() + 16, 600, 900);
    for (int f = 0; f < 600 && rack["stock"].asNumber() < restock; ++f) mainLoop().tick(16);
    ASSERT_EQ(rack["stock"].asNumber(), restock);
  }
}

// The achievement popup, once it shows within ten frames.
inline Dialog* awaitAchievementPopup() {
  Dialog* popup = nullptr;
  for (int f = 0; f < 10 && !popup; ++f) {
    mainLoop().tick(16);
    popup = scenes().findDialog("achievement_popup");
  }
  return popup;
}

inline Value achievement(const char* id) {
  return first(invoke(global("player")["achievementManager"], "getAchievement", id));
}

}  // namespace lo::test
