// Every minigame of the content opens without a complaint and can be played to its end by the
// scripted input alone, in the order its panel shows the steps.
#include <gtest/gtest.h>

#include "engine/content_loader.h"
#include "tests/script/minigames/minigame_fixture.h"

namespace lo::test {
namespace {

class MinigameDefinitions : public MinigameLevel {
 protected:
  // Plays whatever step the panel shows and has not been done yet; false when there is none.
  bool playOneStep(const Value& dialog) {
    Table* items = dialog["items"].asTable();
    for (size_t i = 1; items && i <= items->length(); ++i) {
      Value ctl = items->rawget(Value(double(i)))["element"];
      if (!ctl.isTable() || !shown(ctl) || ctl["stepReported"].truthy()) continue;
      if (derivesFrom(ctl, "MiniGameButton")) {
        if (!shown(ctl["button"])) continue;
        press(ctl["button"]);
      } else if (derivesFrom(ctl, "MiniGameHold")) {
        holdDown(ctl["sliderButton"]);
        frames(int(ctl["holdTime"].asNumber() / 16) + 1);
        release();
      } else {
        holdDown(ctl["sliderButton"]);
        moveTo(ctl["sliderContainer"], ctl["length"].asNumber());
        release(at(ctl["sliderButton"]));
      }
      return true;
    }
    return false;
  }
};

TEST_F(MinigameDefinitions, EveryMinigameTheContentNamesIsDefinedAndPlayable) {
  std::vector<std::string> ids = {"ch2ProductSewingMachine", "ch5ProductSewingMachine"};
  ContentResult catalogue = doContent("products/catalogue");
  ASSERT_TRUE(catalogue.ok) << catalogue.error;
  Table* products = first(catalogue.values)["products"].asTable();
  for (size_t i = 1; products && i <= products->length(); ++i)
    if (Value id = products->rawget(Value(double(i)))["miniGame"]; id.isString())
      ids.push_back(id.str());
  EXPECT_GE(ids.size(), 10u);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    Value dialog = open(id.c_str());
    ASSERT_TRUE(dialog.isTable());
    EXPECT_GE(dialog["steps"].asNumber(), 1);
    EXPECT_EQ(dialog["steps"], dialog["totalSteps"]);  // every typed item is a step
    for (int n = 0; n < 10 && !dialog["allStepsDone"].truthy(); ++n)
      if (!playOneStep(dialog)) break;
    EXPECT_TRUE(dialog["allStepsDone"].truthy());
    framesToClose(dialog);
    EXPECT_FALSE(dialog["failed"].truthy());
  }
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

}  // namespace
}  // namespace lo::test
