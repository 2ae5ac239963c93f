// From a fresh start through the title, the profile chooser and the settings to a restart that
// brings the chosen profile, language and volume back.
#include <fstream>

#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "platform/core/text.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo {
namespace {

using RestartScenario = testing::FrontEndTest;

TEST_F(RestartScenario, SecondProfileLanguageAndVolumeOutlastARestart) {
  scenes().switchTo("splash");
  run(3600);
  Value title = dialog("start_dialog");
  ASSERT_TRUE(title.isTable());
  EXPECT_TRUE(child(title, "privacy_container")["visible"].truthy());  // first start
  click(child(title, "accept_button"));
  EXPECT_FALSE(child(title, "privacy_container")["visible"].truthy());

  // Profile 2 through the chooser the avatar opens.
  click(title["profileButton"]);
  Value chooser = dialog("change_player");
  ASSERT_TRUE(chooser.isTable());
  click(child(chooser, "profileButton2"));
  click(child(chooser, "okButton"));
  EXPECT_EQ(global("player.id").asNumber(), 2);
  EXPECT_EQ(title["profileButton"]["avatar"]["image"].str(), "images/gui/screen_start/avatar_2");
  invoke(global("player"), "saveToDisk");

  // Music off and German, through the settings the map's menu opens.
  click(title["play_button"]);
  run(700);
  Value menu = open("main_menu");
  menu.asTable()->set(Value("mode"), Value("mapscene"));
  invoke(menu, "setup");
  click(menu["settings"]);
  Value settings = dialog("settings");
  ASSERT_TRUE(settings.isTable());
  click(settings["switch_soundvol"]);
  EXPECT_EQ(audio().streamVolume, 0);
  click(settings["buttonLanguage"]);
  Value languages = dialog("languageselector");
  ASSERT_TRUE(languages.isTable());
  invoke(languages, "onRowClick", first(invoke(languages["scrollPanel"], "findChild", "1")));
  invoke(child(languages, "button_apply"), "onClick");
  run(100);
  EXPECT_EQ(scenes().current()->sceneId, "map");
  EXPECT_EQ(getText("MENU_PLAY"), "Spielen");
  EXPECT_EQ(getText("MENU_CREDITS"), "Credits");  // German falls back to English
  EXPECT_EQ(callCount("trackEvent"), 1u);

  // A restart: the same data folder, a new run.
  quietGame();
  EXPECT_EQ(global("player.id").asNumber(), 2);
  EXPECT_EQ(global("QF.settings.language").str(), "de_DE");
  EXPECT_EQ(global("QF.settings.musicvolume").asNumber(), 0);
  EXPECT_EQ(audio().streamVolume, 0);
  EXPECT_EQ(getText("MENU_PLAY"), "Spielen");
  scenes().switchTo("splash");
  run(3600);
  Value again = dialog("start_dialog");
  EXPECT_FALSE(child(again, "privacy_container")["visible"].truthy());  // accepted before
  EXPECT_EQ(again["profileButton"]["avatar"]["image"].str(), "images/gui/screen_start/avatar_2");
  Value map = dialog("map_world");
  ASSERT_TRUE(map.isTable());
  EXPECT_EQ(child(map, "profileButton")["avatar"]["image"].str(),
            "images/gui/screen_start/avatar_2");
  EXPECT_EQ(child(map, "profileButton")["level_label"]["text"].str(), "1");
  std::ifstream log(folder / "analytics.log");
  std::string line;
  std::getline(log, line);
  EXPECT_EQ(line, "switch_language &old=en_US&new=de_DE");
}

}  // namespace
}  // namespace lo
