// A customer's order whose product opens a delivery minigame, played headless through the one
// input path: a click on the source, on the customer, then a press, a hold and a drag on the
// panel. Left alone, the same minigame times out: the heroine goes free and the order stays open.
#include <gtest/gtest.h>

#include "tests/script/minigames/minigame_fixture.h"

namespace lo::test {
namespace {

class DeliveryMinigame : public MinigameLevel {
 protected:
  Ref<Level> build() override {
    Ref<Level> made =
        play({place("TableStation", "table", 400, 600,
                    {{"queue", "queueSeat"}, {"chairsIds", Value(list({Value("chair")}))}}),
              place("Chair", "chair", 400, 700,
                    {{"workPos", pointValue(400, 700)}, {"clickable", false}}),
              place("IngredientButton", "dresses", 1000, 1000, {{"ingredientName", "#d1"}})},
             {step("queueSeat", {{"order", rec({{"mandatory", Value(list({Value("dress")}))}})}})},
             {spawn(100)}, {{"minigameQuickBonusTime", 3000}, {"minigameQuickBonus", 20}});
    made->get(Value("productSettings"))["#d1"].asTable()->set(Value("deliverMinigame"), "zip");
    define("zip", {button(-300), rec({{"type", "Hold"}, {"x", 0}, {"y", -300}, {"holdTime", 200}}),
                   rec({{"type", "Slider"}, {"x", 100}, {"y", 200}, {"length", 200}})});
    return made;
  }

  // Serves the customer its dress: the minigame opens on the delivery.
  Value deliver() {
    EXPECT_TRUE(runUntil([&] {
      return !customers(*level).empty() && customers(*level)[0]["orderBalloon"].isTable();
    }));
    guest = customers(*level)[0];
    clickOn(object(*level, "dresses"));
    Value tray = first(invoke(Value(level), "getDefaultTray"));
    EXPECT_TRUE(runUntil([&] { return first(invoke(tray, "getProductCount")) == Value(1); }));
    clickOn(guest);
    EXPECT_TRUE(runUntil([&] { return (*level)["activeMiniGame"].isTable(); }));
    return (*level)["activeMiniGame"];
  }
  bool heroineHeld() const {
    Task* blocking = asTask(guest["minigameBlockingTask"]);
    return blocking && blocking->running();
  }
  Value order() const { return guest["group"]["orderTask"]; }
  Value guest;
};

TEST_F(DeliveryMinigame, PlayedByScriptedInputItClosesTheOrderCompletesAndTheBonusFloats) {
  Value dialog = deliver();
  EXPECT_TRUE(heroineHeld());
  EXPECT_TRUE(order().isTable());
  press(element(dialog, 1)["button"]);
  holdDown(element(dialog, 2)["sliderButton"]);
  frames(13);
  release();
  Value slider = element(dialog, 3);
  holdDown(slider["sliderButton"]);
  moveTo(slider["sliderContainer"], 120);
  moveTo(slider["sliderContainer"], 200);
  release(at(slider["sliderButton"]));
  EXPECT_EQ(dialog["stepsCompleted"], Value(3));
  framesToClose(dialog);
  EXPECT_FALSE(dialog["failed"].truthy());
  EXPECT_FALSE(heroineHeld());
  EXPECT_TRUE(runUntil([&] { return guest["group"]["served"].truthy(); }, 2000));
  EXPECT_EQ(bonusFloaters(), 1);
  EXPECT_EQ(happenings("Minigame"), 1);
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

TEST_F(DeliveryMinigame, LeftToTimeOutItReleasesTheHeroineAndTheOrderStaysOpen) {
  Value dialog = deliver();
  framesToClose(dialog);
  EXPECT_TRUE(dialog["failed"].truthy());
  frames(100);
  EXPECT_FALSE(heroineHeld());
  EXPECT_TRUE(order().isTable());
  EXPECT_FALSE(guest["group"]["served"].truthy());
  EXPECT_EQ(bonusFloaters(), 0);
  EXPECT_EQ(happenings("Minigame"), 0);
}

}  // namespace
}  // namespace lo::test
