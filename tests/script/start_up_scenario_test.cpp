// Start-up played headless: the splash, the map with the title dialog, a scripted click on Play.
#include "engine/class_registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_dump.h"
#include "tests/script/game_test_support.h"

namespace lo {
namespace {

using StartUp = testing::GameTest;
using Lines = std::vector<std::string>;

TEST_F(StartUp, SplashThenTitleThenPlayGoesThroughTheLoadingTransition) {
  ClassDef title = scriptClass("TitleProbe", "TorDialog");
  title.method("init", [](Args a) -> Values {
    Value self = arg(a, 0);
    Value play = first(invoke(self, "getChild", Value("play")));
    play.asTable()->set(Value("onClick"), fn([self](Args) {
                          invoke(self, "close");
                          global("QF.setTransition")(Value("splashTransition"));
                          global("QF.createAndGotoScene")(Value("map"));
                        }));
    return {};
  });
  globalTable("dialogs").rawset(
      Value("start_dialog"),
      rec({{"class", "TitleProbe"},
           {"autoCenter", true},
           {"closeOnEscape", false},
           {"children",
            Value(list({rec({{"class", "Button"},
                             {"name", "play"},
                             {"y", 300},
                             {"width", 400},
                             {"height", 120},
                             {"children", Value(list({rec({{"textId", "MENU_PLAY"}})}))}})}))}}));
  scenes().switchTo("splash");
  mainLoop().queueKey(3600, "escape");  // the title does not close on Escape
  // Play is all the title draws: centred on the screen.
  mainLoop().queueClick(3800, 1024, 900);  // below Play: nothing
  mainLoop().queueClick(4000, 1100, 790);  // on Play
  run(5000);
  EXPECT_EQ(scenes().flow,
            (Lines{"0 scene splash", "3500 scene map", "3500 dialog map_world",
                   "3500 dialog MapLevelStatsDialog", "3500 dialog start_dialog",
                   "4000 close start_dialog", "4000 transition splashTransition", "4300 scene map",
                   "4300 dialog map_world", "4300 dialog MapLevelStatsDialog"}));
  EXPECT_FALSE(scenes().hasDialog("start_dialog"));  // the title shows once per run
  EXPECT_TRUE(scenes().hasDialog("map_world"));
}

}  // namespace
}  // namespace lo
