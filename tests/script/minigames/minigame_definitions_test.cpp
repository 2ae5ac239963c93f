// Every minigame of the content opens without a complaint and the scripted player plays it to
// its end through the one input path, in the order its panel shows the steps.
#include <gtest/gtest.h>

#include "engine/content_loader.h"
#include "script/autoplay/scripted_player.h"
#include "tests/script/minigames/minigame_fixture.h"

namespace lo::test {
namespace {

using MinigameDefinitions = MinigameLevel;

TEST_F(MinigameDefinitions, EveryMinigameTheContentNamesIsDefinedAndPlayable) {
  std::vector<std::string> ids = {"ch2ProductSewingMachine", "ch5ProductSewingMachine"};
  ContentResult catalogue = doContent("products/catalogue");
  ASSERT_TRUE(catalogue.ok) << catalogue.error;
  Table* products = first(catalogue.values)["products"].asTable();
  for (size_t i = 1; products && i <= products->length(); ++i)
    if (Value id = products->rawget(Value(double(i)))["miniGame"]; id.isString())
      ids.push_back(id.str());
  EXPECT_GE(ids.size(), 10u);
  ScriptedPlayer player(*level);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    Value dialog = open(id.c_str());
    ASSERT_TRUE(dialog.isTable());
    EXPECT_GE(dialog["steps"].asNumber(), 1);
    EXPECT_EQ(dialog["steps"], dialog["totalSteps"]);  // every typed item is a step
    for (int n = 0; n < 1000 && !gone(dialog); ++n) {
      player.frame();
      mainLoop().tick(16);
    }
    EXPECT_TRUE(gone(dialog));
    EXPECT_FALSE(dialog["failed"].truthy());
  }
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

}  // namespace
}  // namespace lo::test
