// The front end's dialogs: the menu's layouts, the settings switches and their saves, the language
// chooser, profile reset and deletion by id, the book's paging, the back end's notices and the
// browser's rules.
#include <cmath>
#include <memory>

#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "platform/core/script_services.h"
#include "platform/core/text.h"
#include "platform/services/browser.h"
#include "script/ui/front_end/language_rows.h"
#include "script/ui/front_end/register.h"
#include "script/ui/front_end/rest_layer.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo {
namespace {

using FrontEnd = testing::FrontEndTest;

// The value must hold a table, since the pointer is used unchecked.
void set(const Value& t, const char* k, const Value& v) {
  t.asTable()->set(Value(k), v);
}

double x(const Value& n) {
  return n["x"].asNumber();
}

// Visible buttons stand 390 apart and are centred as a group, so the first of n is at -390 * (n -
// 1) / 2: five start at -780, four at -585 and three at -390.
TEST_F(FrontEnd, MenuRowClosesUpAroundHiddenButtons) {
  struct Case {
    const char* mode;
    bool mobile, support;
    std::vector<std::pair<const char*, double>> centres;  // offsets from the centre line
    double like, app;
  };
  // A button missing from a row's list is one the menu leaves out there: support when it is
  // switched off, exit on mobile. The map's menu has credits and exit where the game's has the map
  // and restart buttons.
  const Case cases[] = {
      {"in-game",
       false,
       true,
       {{"settings", -780},
        {"howToPlay", -390},
        {"support", 0},
        {"mapScene", 390},
        {"restart", 780}},
       -640,
       640},
      {"in-game",
       false,
       false,
       {{"settings", -585}, {"howToPlay", -195}, {"mapScene", 195}, {"restart", 585}},
       -840,
       0},
      {"mapscene",
       false,
       false,
       {{"settings", -585}, {"howToPlay", -195}, {"credits", 195}, {"exit", 585}},
       -640,
       0},
      {"mapscene",
       true,
       true,
       {{"settings", -585}, {"howToPlay", -195}, {"support", 195}, {"credits", 585}},
       -640,
       835},
      {"mapscene", true, false, {{"settings", -390}, {"howToPlay", 0}, {"credits", 390}}, -640, 0},
  };
  for (const Case& c : cases) {
    quietGame();
    scenes().switchTo("map");
    // The switches are globals that must be set before the menu is made and laid out. For customer
    // support nil means on, and only an explicit false turns it off.
    setGlobal("isMobile", Value(c.mobile));
    setGlobal("doCustomerSupport", c.support ? Value() : Value(false));
    setGlobal("doFacebook", Value());
    Value menu = first(invoke(global("scene"), "createDialog", Value("main_menu")));
    set(menu, "mode", c.mode);
    // The layout depends on the mode, so the mode has to be in place before setup runs.
    invoke(menu, "setup");
    // Button positions are relative to their group. Adding the group's x and taking off 1024, half
    // of the 2048 units of width, gives the offset from the centre line.
    double group = x(menu["buttonsGroup"]) - 1024;
    for (const auto& [field, centre] : c.centres)
      EXPECT_EQ(x(menu[field]) + group, centre) << c.mode << " " << field;
    EXPECT_EQ(x(menu["buttonBack"]) + group, 0) << c.mode;
    EXPECT_EQ(x(menu["stories"]) + group, 0) << c.mode;
    EXPECT_EQ(x(menu["likeFacebook"]) + group, c.like) << c.mode;
    EXPECT_EQ(menu["qfhbApp"]["visible"].truthy(), c.support) << c.mode;
    // The app link's place is checked only when it is shown; the 0 in the other rows is a filler.
    if (c.support) {
      EXPECT_EQ(x(menu["qfhbApp"]) + group, c.app) << c.mode;
    }
    // The exit button is not merely hidden: where it does not belong, the menu has no such field.
    EXPECT_EQ(menu["exit"].isTable(), std::string(c.mode) == "mapscene" && !c.mobile);
  }
}

TEST_F(FrontEnd, MenuSweepDrawsFiveFractionsAndVanillaHidesTheLinks) {
  scenes().switchTo("map");
  // Set before the menu opens, because the links are shown or hidden while it is being built and
  // set up.
  setGlobal("isVanilla", Value(true));
  Value menu = open("main_menu");
  invoke(menu, "setup");
  // Six frames are run and five fractions expected, so the sweep is active in all but one of them
  // and does not start over.
  std::vector<double> seen;
  for (int i = 0; i < 6; ++i) {
    run(16);
    if (menu["canDoAnimation"].truthy()) seen.push_back(menu["fraction"].asNumber());
  }
  EXPECT_EQ(seen, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  for (const char* hidden : {"stories", "support", "qfhbApp", "likeFacebook"})
    EXPECT_FALSE(menu[hidden]["visible"].truthy()) << hidden;
  // No on the map confirmation closes it alone.
  invoke(menu, "askRestart");
  Value confirm = menu["dialogRetryLevel"];
  // The confirmation's answers are plain functions, called here without the dialog as an argument.
  confirm["no"]();
  run(300);
  EXPECT_FALSE(scenes().hasDialog("yes_no"));
  EXPECT_TRUE(scenes().hasDialog("main_menu"));
}

// The two confirmations whose Yes leaves the running scene do not close themselves: "GOTO_MAP"
// goes to the map through the loading transition, "RETRY_LEVEL" hands the restart to the scene.
TEST_F(FrontEnd, GotoMapAndRetryLevelLeaveTheSceneWithoutClosing) {
  scenes().switchTo("map");
  Value menu = open("main_menu");
  invoke(menu, "setup");
  // The counter is shared because the function stored in the scene's table may outlive this test's
  // body.
  auto retries = std::make_shared<int>(0);
  // Stands in for the scene's own handler, so Yes is counted and nothing is restarted.
  global("scene").asTable()->set(Value("retryLevelClicked"), fn([retries](Args) -> Values {
                                   ++*retries;
                                   return {};
                                 }));
  invoke(menu, "askRestart");
  Value retry = menu["dialogRetryLevel"];
  ASSERT_TRUE(retry.isTable());
  retry["yes"]();
  run(16);
  EXPECT_EQ(*retries, 1);
  // The confirmation is still open after Yes, because closing it is left to whatever replaces the
  // scene.
  EXPECT_TRUE(scenes().hasDialog("yes_no"));
  invoke(menu, "askGotoMap");
  Value gotoMap = menu["dialogMapScene"];
  ASSERT_TRUE(gotoMap.isTable());
  // The log's length before Yes is the index of the first entry written after it. The later
  // assertion makes sure that entry exists before it is read.
  size_t before = scenes().flow.size();
  gotoMap["yes"]();
  run(16);
  // Checked after a single frame, before the transition has had time to remove the scene with its
  // dialogs.
  EXPECT_FALSE(gotoMap["__deleted"].truthy());
  run(1000);
  ASSERT_GT(scenes().flow.size(), before);
  EXPECT_NE(scenes().flow[before].find("transition splashTransition"), std::string::npos)
      << scenes().flow[before];
}

TEST_F(FrontEnd, SettingsSwitchesTakeEffectAndSaveAtOnce) {
  scenes().switchTo("map");
  // The default differs from the stored 0.3, so the value that returns after switching off and on
  // shows where it came from.
  setGlobal("defaultSoundVolume", Value(0.8));
  set(global("QF.settings"), "soundvolume", 0.3);
  set(global("QF.settings"), "fullscreen", true);
  Value s = open("settings");
  // A checked switch means off: sound at 0.3 and full screen on both show as unchecked.
  EXPECT_FALSE(s["switch_fxvol"]["checked"].truthy());
  EXPECT_FALSE(s["switch_fullScreen"]["checked"].truthy());  // full screen on: unchecked
  click(s["switch_fxvol"]);
  EXPECT_EQ(global("QF.settings.soundvolume").asNumber(), 0);
  // The setting and the audio are separate values, and one click has to change both.
  EXPECT_EQ(audio().sampleVolume, 0);
  click(s["switch_fxvol"]);
  EXPECT_EQ(global("QF.settings.soundvolume").asNumber(), 0.8);  // the default, not 0.3
  click(s["switch_fullScreen"]);
  EXPECT_EQ(global("QF.settings.fullscreen"), Value(false));
  click(s["switch_showhints"]);
  EXPECT_EQ(global("player.showHints"), Value(false));
  // The settings dialog is not closed first, so the saves cannot depend on its closing.
  quietGame();  // everything was saved as it changed
  EXPECT_EQ(global("QF.settings.soundvolume").asNumber(), 0.8);
  EXPECT_EQ(global("QF.settings.fullscreen"), Value(false));
  EXPECT_EQ(global("player.showHints"), Value(false));
}

TEST_F(FrontEnd, SettingsPanelShrinksWithoutFacebookAndShowsTheStoredFlag) {
  scenes().switchTo("map");
  set(global("QF.settings"), "language", "zh-Hant");
  Value s = open("settings");
  // The panel loses 540 of its height and the close button moves up by 270, half of that, as a
  // lower edge does when a panel shrinks about its centre.
  EXPECT_EQ(s["background"]["height"].asNumber(), 1260 - 540);
  EXPECT_EQ(s["closeButton"]["y"].asNumber(), 610 - 270);
  // The image name drops the hyphen of the code: "zh-Hant" becomes "zhHant".
  EXPECT_EQ(s["buttonLanguage"]["image"].str(), "images/gui/dialog_language/zhHant");
  set(global("QF.settings"), "language", "xx");
  // A code without a row must be reported as an assertion.
  invoke(s, "setupLanguageButton");
  ASSERT_FALSE(rt().assertions.empty());
  EXPECT_EQ(rt().assertions.back(), "SettingsDialog: language cannot be null");
}

TEST_F(FrontEnd, LanguageChooserPreselectsAndHighlightsOnTheNextFrame) {
  scenes().switchTo("map");
  // Rows count from 1, and 0 means that nothing is selected. An empty code and an unknown one end
  // the same way, with an empty current language too.
  const std::pair<const char*, double> cases[] = {
      {"de_DE", 1}, {"en_US", 2}, {"zh-Hant", 17}, {"", 0}, {"xx_XX", 0}};
  for (const auto& [code, row] : cases) {
    Value c = open("languageselector");
    invoke(c, "setCurrentSelectedByLanguage", Value(code));
    EXPECT_EQ(c["currentSelected"].asNumber(), row) << code;
    EXPECT_EQ(c["currentLanguage"].str(), row ? code : "") << code;
    // The selection is readable at once, but the highlight is put on by the next frame, so a frame
    // must run before it is checked.
    run(16);
    if (row) {
      EXPECT_TRUE(
          child(child(c["scrollPanel"], numberText(row).c_str()), "background")["visible"].truthy())
          << code;
    }
    // Closed so that the next code starts with a chooser of its own.
    invoke(c, "close");
  }
  // The first click on row 2 shows its highlight too.
  Value c = open("languageselector");
  invoke(c, "onRowClick", child(c["scrollPanel"], "2"));
  run(16);
  EXPECT_TRUE(child(child(c["scrollPanel"], "2"), "background")["visible"].truthy());
  // One sound in all, from the click: the preselections above must not play it.
  EXPECT_EQ(audio().sampleCounts["sound/UI/button"], 1);
  EXPECT_EQ(c["scrollPanel"]["scrollAreaHeight"].asNumber(), 2900);
}

TEST_F(FrontEnd, ApplyingTheStoredLanguageSendsNoEventButRebuildsTheMap) {
  scenes().switchTo("map");
  Value s = open("settings");
  invoke(s, "openLanguageChooser");
  Value c = dialog("languageselector");
  // The stored language is already chosen when the dialog opens, so Apply is pressed here without
  // any change.
  EXPECT_EQ(c["currentLanguage"].str(), "en_US");
  invoke(child(c, "button_apply"), "onClick");
  EXPECT_EQ(callCount("trackEvent"), 0u);
  EXPECT_TRUE(global("QF.settings.languageSet").truthy());
  EXPECT_FALSE(scenes().hasDialog("languageselector"));
  run(32);
  int maps = 0;
  // The comparison adds 1 for an entry that ends in a switch to the map. Two are expected: the
  // switch at the start of the test and the rebuild after Apply.
  for (const std::string& e : scenes().flow) maps += e.ends_with(" scene map");
  EXPECT_EQ(maps, 2);
}

// Each row is pressed on its flag, scrolled into the list's frame; a row scrolled out of the frame
// takes no press.
TEST_F(FrontEnd, EachFlagPressedSelectsItsOwnLanguage) {
  scenes().switchTo("map");
  Value s = open("settings");
  invoke(s, "openLanguageChooser");
  Value c = dialog("languageselector");
  ASSERT_TRUE(c.isTable());
  // Moving this node scrolls the list directly, without dragging; its y becomes negative as the
  // list goes up.
  GameNode* area = asNode(c["scrollPanel"]["scrollArea"]);
  ASSERT_NE(area, nullptr);
  auto pressFlag = [&](int row, const LanguageRow& r) {
    GameNode* flag = asNode(child(child(c["scrollPanel"], numberText(row).c_str()),
                                  (std::string("flag_") + r.key).c_str()));
    double fx = flag->width / 2, fy = flag->height / 2;  // anchored at its top left
    flag->toGlobal(fx, fy);
    mainLoop().queueClick(mainLoop().now() + 1, fx, fy);
    run(32);
  };
  int row = 0;
  for (const LanguageRow& r : languageRows()) {
    ++row;
    // Rows are 160 apart, so row 5 needs -640 to reach the top. The lower limit is 802 - 2900 =
    // -2098, where the list's end is reached: row 14 still gets -2080, but row 15 would need -2240
    // and is held at -2098.
    area->y = std::max(-160.0 * (row - 1), 802.0 - 2900);
    pressFlag(row, r);
    EXPECT_EQ(c["currentSelected"].asNumber(), row) << r.code;
    EXPECT_EQ(c["currentLanguage"].str(), r.code) << r.code;
  }
  // Row 3 is selected first so that a press wrongly reaching row 1 would show as a change. At -200
  // the first row, 160 high, lies wholly above the frame.
  area->y = 0;
  pressFlag(3, languageRows()[2]);
  area->y = -200;
  pressFlag(1, languageRows()[0]);  // scrolled above the frame
  EXPECT_EQ(c["currentSelected"].asNumber(), 3);
}

TEST_F(FrontEnd, ProfileChooserResetsOncePerOpeningAndReloadsOnCancel) {
  scenes().switchTo("map");
  set(global("player"), "coins", 30);
  // The coins have to be on disk, or the reset would have no stored profile to erase.
  invoke(global("player"), "saveToDisk");
  Value chooser = open("change_player");
  invoke(chooser, "onResetButtonClick");
  Value confirm = chooser["resetDialog"];
  confirm["yes"]();
  // Erasing the slot empties the stored list but does not touch the profile in memory.
  EXPECT_EQ(first(global("QF.players")()).asTable()->length(), 0);  // the slot is erased
  confirm["yes"]();                                  // a second Yes resets nothing more
  EXPECT_EQ(global("player.coins").asNumber(), 30);  // the loaded profile stays until Cancel
  invoke(chooser, "onCancelButtonClick");
  // Cancel reloads from disk, where the slot is now empty, so the player becomes a new profile
  // with the same id 1 and no coins.
  EXPECT_EQ(global("player.coins").asNumber(), 0);
  EXPECT_EQ(global("player.id").asNumber(), 1);
}

TEST_F(FrontEnd, DeletionNamesTheProfileByIdInASparseList) {
  scenes().switchTo("map");
  // The gaps make position and id differ: the second tile is profile 4. Deleting by position would
  // remove the wrong profile or none.
  for (int id : {2, 4, 5}) {
    invoke(global("scene"), "changePlayer", id);
    set(global("player"), "coins", id * 10);
    invoke(global("player"), "saveToDisk");
  }
  // The profiles were saved one by one, so the list is refreshed before the dialog builds its
  // tiles from it.
  invoke(global("scene"), "refreshPlayers");
  Value d = open("delete_slot");
  // Nothing is selected yet, so there is nothing to delete; the click on a tile enables the
  // button.
  EXPECT_FALSE(d["buttonDelete"]["enabled"].truthy());
  // Tiles are 274 apart, so three of them reach one step to either side of the middle one. The
  // root therefore starts 274 left of 750, at 476.
  EXPECT_EQ(x(d["slotRoot"]), 750 - 274);
  GameNode* root = asNode(d["slotRoot"]);
  ASSERT_EQ(root->children().size(), 3u);
  invoke(d, "onSlotClick", Value(static_cast<Table*>(root->children()[1].get())));
  EXPECT_TRUE(d["buttonDelete"]["enabled"].truthy());
  EXPECT_EQ(root->children()[1]->findChild("slotBackground")->image,
            "images/gui/screen_start/avatar_background_selected");
  invoke(d, "onDelete");
  Value left = first(global("QF.players")());
  // The list closes up after the deletion: entries 1 and 2 hold ids 2 and 5, and the ids
  // themselves do not change.
  ASSERT_EQ(left.asTable()->length(), 2);
  EXPECT_EQ(left[Value(1)]["id"].asNumber(), 2);
  EXPECT_EQ(left[Value(2)]["id"].asNumber(), 5);  // profile 4, the second tile, went
}

TEST_F(FrontEnd, SlotTilesPlaceThemselvesInOneOrTwoRows) {
  scenes().switchTo("map");
  struct Case {
    double index;
    bool twoRows;
    double x, y;
  };
  // Indexes count from 0 and columns are 274 apart. With two rows, indexes 0 to 2 fill the first
  // row and 3 opens the second at x 172, y 314, so 4 is at 172 + 274 = 446. In a single row index
  // 4 is at 4 * 274 = 1096.
  for (const Case& c : {Case{2, true, 548, 0}, Case{3, true, 172, 314}, Case{4, true, 446, 314},
                        Case{4, false, 1096, 0}}) {
    Value tile = first(invoke(global("scene"), "addChild", Value("ProfileSlotButton")));
    invoke(tile, "setup", rec({{"index", c.index}, {"twoRows", c.twoRows}}));
    EXPECT_EQ(x(tile), c.x);
    EXPECT_EQ(tile["y"].asNumber(), c.y);
    // Without an avatar or level in the setup the tile shows as an empty slot: a plus sign and no
    // level.
    EXPECT_EQ(tile["slotAvatar"]["image"].str(), "images/gui/screen_start/avatar_plus");
    EXPECT_FALSE(tile["slotLevel"]["visible"].truthy());
  }
  Value named = first(invoke(global("scene"), "addChild", Value("ProfileSlotButton")));
  invoke(named, "setup", rec({{"index", 0}, {"avatarIndex", 3}, {"level", 12}}));
  EXPECT_EQ(child(named, "slotLabel")["textSize"].asNumber(), 45);  // nothing sets the size
  EXPECT_EQ(named["slotLevelLabel"]["text"].str(), "12");
}

TEST_F(FrontEnd, HowToPlayPagesByTheCeilingOfTheScrollDistance) {
  scenes().switchTo("map");
  Value book = open("howtoplay");
  Value area = book["scrollPanel"]["scrollArea"];
  run(16);
  EXPECT_FALSE(book["buttonLeft"]["visible"].truthy());
  set(area, "x", -1);  // dragged by one unit: the second page counts as current
  run(16);
  EXPECT_EQ(book["greenButtons"][Value(1)]["frame"].asNumber(), 1);
  EXPECT_TRUE(book["buttonLeft"]["visible"].truthy());
  invoke(book, "changeTargetPage", 1);
  // Pages are 1500 apart and the current one is the scroll distance divided by 1500, rounded up. A
  // distance of 1 gives page 1, counted from 0, so one page on is page 2 at -3000. Rounding down
  // would have stopped at -1500.
  EXPECT_EQ(x(area), -3000);
  set(area, "x", -13500);
  invoke(book, "changeTargetPage", 1);
  run(16);
  // From page 9 at -13500 the book goes to page 10, the last one, where the button to the right
  // disappears.
  EXPECT_EQ(x(area), -15000);
  EXPECT_FALSE(book["buttonRight"]["visible"].truthy());
  invoke(book, "changeTargetPage", -1);
  EXPECT_EQ(x(area), -13500);
}

TEST_F(FrontEnd, BackEndStatusRisesTurnsAndSinksAndTheFailureShowsOnce) {
  scenes().switchTo("map");
  buildRestLayerNotices(*scenes().current());
  // The notices are published as globals when they are built, so they are fetched after the build.
  Value status = global("RestLayerConnectionStatusInstance");
  Value fail = global("RestLayerConnectionFailDialogInstance");
  Value icon = status["loadIndicator"], back = status["background"];
  invoke(status, "show", true);
  double target = status["targetY"].asNumber();
  // Half of the 400 ms rise: the icon is still 100 below its target, and the shade is at 0.375,
  // half of 0.75.
  invoke(status, "onTick", 200);
  EXPECT_EQ(icon["y"].asNumber(), target + 100);
  EXPECT_DOUBLE_EQ(back["alpha"].asNumber(), 0.375);
  // Together 401 ms, just past the end of the rise, which moves the notice on to its turning
  // state.
  invoke(status, "onTick", 201);
  EXPECT_EQ(status["animationState"].asNumber(), 2);
  // The angles fit steps of 30 degrees for each full 100 ms: 250 ms give two steps, 60 degrees,
  // and 1250 ms give twelve, a whole turn back to 0.
  invoke(status, "onTick", 250);
  EXPECT_EQ(icon["rotation"].asNumber(), 60);
  invoke(status, "onTick", 1000);
  EXPECT_EQ(icon["rotation"].asNumber(), 0);
  invoke(status, "show", false);  // a later non-modal show keeps it modal
  EXPECT_TRUE(status["modal"].truthy());
  invoke(status, "hide");
  // Sinking takes 400 ms as well, and by its end the notice is hidden and no longer modal, so the
  // next show starts afresh.
  invoke(status, "onTick", 401);
  EXPECT_FALSE(status["modal"].truthy());
  EXPECT_FALSE(status["visible"].truthy());
  EXPECT_EQ(back["alpha"].asNumber(), 0);

  invoke(fail, "show");
  EXPECT_TRUE(fail["visible"].truthy());
  // Continue dismisses the failure for good: later calls to show do nothing until reset.
  invoke(fail["button_continue"], "onClick");
  invoke(fail, "show");
  EXPECT_FALSE(fail["visible"].truthy());
  invoke(fail, "reset");
  invoke(fail, "show");
  EXPECT_TRUE(fail["visible"].truthy());
  // The developer panel only in development builds.
  EXPECT_EQ(asNode(Value(scenes().current()))->findChild("button_faildiag_reset"), nullptr);
  // The developer button is made while the notices are being built, so the dialogs are installed
  // and the notices built again after the switch is set.
  setGlobal("isDevelopment", Value(true));
  installRestLayerDialogs();
  buildRestLayerNotices(*scenes().current());
  EXPECT_NE(asNode(Value(scenes().current()))->findChild("button_faildiag_reset"), nullptr);
}

TEST_F(FrontEnd, BrowserOpensOnlyLinkKeysAndAllowedHttpsPages) {
  // The first function takes a whole address, the second a key that stands for one.
  Value open = global("QF.openInBrowser"), link = global("QF.openInBrowserULT");
  EXPECT_TRUE(first(link(Value("storiesURL"))).truthy());
  EXPECT_TRUE(
      first(open(Value("https://legal.lorisa.example/static/privacy-policy.html"))).truthy());
  // The refusals cover an allowed host without encryption, a foreign host, a local file, and an
  // allowed name placed before the @, where the real host is what follows it.
  for (const char* refused : {"http://legal.lorisa.example/", "https://evil.example/",
                              "file:///etc/passwd", "https://legal.lorisa.example@evil.example/"})
    EXPECT_FALSE(first(open(Value(refused))).truthy()) << refused;
  EXPECT_FALSE(first(link(Value("nope"))).truthy());
  // The two accepted calls opened one page each. The five errors are the four refused addresses
  // and the unknown key.
  EXPECT_EQ(openedPages().size(), 2u);
  EXPECT_EQ(engineErrors().size(), 5u);
}

TEST_F(FrontEnd, LocalesAreCheckedBeforeAnyFileIsRead) {
  // A name shaped like a path and a well-formed but unknown one are both turned down, and the
  // current locale stays as it was.
  EXPECT_FALSE(first(global("QF.LoadNewLocale")(Value("../../etc/passwd"))).truthy());
  EXPECT_FALSE(first(global("QF.LoadNewLocale")(Value("xx_XX"))).truthy());
  EXPECT_EQ(currentLocale(), "en_US");
  EXPECT_TRUE(first(global("QF.LoadNewLocale")(Value("fr_FR"))).truthy());
  EXPECT_EQ(getText("MENU_PLAY"), "Jouer");
  // This text has no French words, so the English ones are used; an id unknown in both comes back
  // as itself.
  EXPECT_EQ(getText("PLAYER_SELECT"), "Choose your profile");
  EXPECT_EQ(getText("NO_SUCH_TEXT"), "NO_SUCH_TEXT");
  std::vector<std::string> rows;
  for (const LanguageRow& r : languageRows()) rows.push_back(r.code);
  // The order counts too: the chooser's rows must match the supported locales one for one.
  EXPECT_EQ(rows, supportedLocales());
}

}  // namespace
}  // namespace lo
