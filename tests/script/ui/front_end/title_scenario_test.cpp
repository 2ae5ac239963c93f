// The title over the live map, played through the one input path: while it is shown a press on a
// map node beneath it opens nothing; its privacy panel stands clear of the avatar and its caption.
#include "platform/core/input.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo {
namespace {

using TitleScenario = testing::FrontEndTest;

bool drawnNow(const Value& node) {
  GameNode* n = asNode(node);
  return n && n->shownInTree();
}

TEST_F(TitleScenario, TheTitleTakesThePressesMeantForTheMapBeneath) {
  scenes().switchTo("splash");
  run(3600);
  Value title = dialog("start_dialog"), map = dialog("map_world");
  ASSERT_TRUE(title.isTable());
  ASSERT_TRUE(map.isTable());
  Value popup = map["statsDialog"], node = child(map, "level 1-1");
  ASSERT_TRUE(node["enabled"].truthy());

  // First start: the panel, with nothing of the column drawn over it.
  Value panel = child(title, "privacy_container");
  EXPECT_TRUE(drawnNow(panel));
  for (const char* part : {"profileButton", "change_label", "play_button"})
    EXPECT_FALSE(drawnNow(child(title, part))) << part;
  for (const char* button : {"accept_button", "decline_button"}) {
    double x = 0, y = 0;
    asNode(child(title, button))->toGlobal(x, y);
    EXPECT_TRUE(x > 0 && x < 2048 && y > 0 && y < 1536) << button;
    EXPECT_EQ(hitTestScene(x, y), asNode(child(title, button))) << button;
  }

  auto noPopup = [&](const char* when) {
    EXPECT_TRUE(popup["levelInfo"].isNil()) << when;
    EXPECT_FALSE(scenes().hasDialog("shopDialog")) << when;
  };
  click(node);
  noPopup("before the privacy answer");
  click(child(title, "accept_button"));
  EXPECT_FALSE(drawnNow(panel));
  for (const char* part : {"profileButton", "change_label", "play_button"})
    EXPECT_TRUE(drawnNow(child(title, part))) << part;
  click(node);
  noPopup("before Play");

  click(title["play_button"]);
  run(700);
  EXPECT_FALSE(scenes().hasDialog("start_dialog"));
  Value again = dialog("map_world");
  click(child(again, "level 1-1"));
  EXPECT_FALSE(again["statsDialog"]["levelInfo"].isNil());  // the map takes it now
}

}  // namespace
}  // namespace lo
