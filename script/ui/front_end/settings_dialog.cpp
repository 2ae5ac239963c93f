// SettingsDialog: the settings "settings": sound, music, hints and full-screen switches that take
// effect and are saved as they change, the Facebook login, the language button that opens the
// chooser, and the version. For every switch `checked` means the feature is off.
#include <string>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/node_builder.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "script/ui/declaration.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/language_rows.h"
#include "script/ui/front_end/register.h"

namespace lo {

namespace {

using namespace front_end;

// Declares the dialog as a tree of nodes and registers the class whose onShow finds those nodes by
// name, fills in the current settings and attaches the handlers. A switch handler applies its
// value, stores it and saves it at once, so closing the dialog has nothing left to commit. While
// the dialog is open, onTick regularly calls checkFacebookStatus, which turns the one Facebook
// button into login or logout. The language button opens a separate chooser, whose apply button is
// handled here by applyLanguage. The lookup in onShow must come first, since the other methods
// read the fields it stores.
const char* const kClass = "SettingsDialog";

Value box(const char* name, double x, double y, double w, double h, const char* anchor,
          std::initializer_list<Value> rows) {
  return withChildren(decl({{"class", "BorderSprite"},
                            {"name", name},
                            {"image", commonImage("group_box")},
                            {"border", 55},
                            {"x", x},
                            {"y", y},
                            {"width", w},
                            {"height", h},
                            {"anchor", anchor}}),
                      rows);
}

// A row of a box: the switch at x -300 and its label.
Value switchRow(const char* group, double y, const char* label, const char* textId, const char* sw,
                bool checkbox) {
  // The two kinds of switch need different offsets. From x -300, a checkbox 100 wide ends at -200
  // with its label at -165, and a switch 200 wide ends at -100 with its label at -90. Label widths
  // of 460 and 400 end at 295 and 310, inside the half width of 330 of the box.
  Value s = decl({{"class", "Switch"},
                  {"name", sw},
                  {"anchor", "left"},
                  {"x", -300},
                  {"width", checkbox ? 100 : 200},
                  {"height", 100},
                  {"image", commonImage(checkbox ? "checkbox" : "btn_switch_200pct")},
                  {"setup", "swtch"},
                  {"hasHighlightFrame", false},
                  {"hasPressedDownFrame", true}});
  // This is the name of the row's label. Both checkbox rows call their label label_showhints, so
  // one constant fits both; a checkbox row with another label name would need its own value.
  if (checkbox) s.asTable()->rawset(Value("_extraSprite"), Value("label_showhints"));
  return withChildren(decl({{"class", "GameNode"}, {"name", group}, {"y", y}}),
                      {decl({{"class", "Label"},
                             {"name", label},
                             {"textId", textId},
                             {"anchor", "left"},
                             {"x", checkbox ? -165 : -90},
                             {"maxWidth", checkbox ? 460 : 400},
                             {"setup", "txt_small"},
                             {"textSize", 42},
                             {"wrapStyle", "word"}}),
                       s});
}

// The Button itself has no image. The green art is a child of the same size, so both sizes must
// change together.
Value greenButton(const char* name, double y, const char* label, const char* textId) {
  return withChildren(
      decl({{"class", "Button"}, {"name", name}, {"y", y}, {"width", 500}, {"height", 114}}),
      {decl({{"class", "BorderSprite"},
             {"image", commonImage("btn_rect_green")},
             {"width", 500},
             {"height", 114}}),
       decl({{"class", "Label"}, {"name", label}, {"textId", textId}})});
}

Value declaration() {
  // Read once, when the dialog is installed, so the language button's position is fixed from then
  // on. onShow reads the size again for the dialog and the version label.
  double w = unitWidth(), h = unitHeight();
  // The three boxes are children of the dotted area, so they move along when onShow shifts it.
  Value dotted = withChildren(decl({{"class", "Sprite"},
                                    {"name", "dot_fill_scroll"},
                                    {"image", commonImage("group_dotline_large")},
                                    {"width", 1450},
                                    {"height", 910},
                                    {"border", 52},
                                    {"anchor", "top"},
                                    {"x", 0},
                                    {"y", -410}}),
                              {box("group1_text_box", -350, 185, 660, 300, "center",
                                   {switchRow("settings_fx", -75, "label_fxsettings",
                                              "SETTINGS_SOUND", "switch_soundfx", false),
                                    switchRow("settings_sound", 70, "label_soundsettings",
                                              "SETTINGS_MUSIC", "switch_soundvol", false)}),
                               box("group2_text_box", 350, 185, 660, 300, "center",
                                   {switchRow("settings_hints", -75, "label_showhints",
                                              "SHOW_HINTS", "switch_showhints", true),
                                    switchRow("settings_fullScreen", 70, "label_showhints",
                                              "FULLSCREEN", "switch_fullScreen", true)}),
                               box("group3_text_box", 0, 370, 1360, 500, "top",
                                   {withChildren(decl({{"class", "Button"},
                                                       {"name", "button_facebook"},
                                                       {"frame", 0},
                                                       {"x", 0},
                                                       {"y", 100},
                                                       {"anchor", "left"},
                                                       {"width", 800},
                                                       {"height", 114}}),
                                                 {decl({{"class", "BorderSprite"},
                                                        {"image", commonImage("btn_rect_fb")},
                                                        {"width", 800},
                                                        {"height", 114},
                                                        {"border", 50},
                                                        {"borderLeft", 100}}),
                                                  decl({{"class", "Label"},
                                                        {"name", "button_facebook_label"},
                                                        {"textId", "FACEBOOK_LOGIN"},
                                                        {"setup", "outline"},
                                                        {"textSize", 48}})})})});
  // The heights and y values of the panel, title, shadow, dotted area, third box and close button
  // are the full layout. onShow repeats these numbers when it shrinks the dialog, so a change here
  // has to be made there too.
  Value panel =
      withChildren(decl({{"class", "BorderSprite"},
                         {"name", "background"},
                         {"width", 1600},
                         {"height", 1260},
                         {"image", commonImage("pu_bg_blueb")},
                         {"border", 52},
                         {"anchor", "center"}}),
                   {decl({{"class", "Sprite"},
                          {"name", "SettingsTitle_Shadow"},
                          {"image", commonImage("title_shadow")},
                          {"x", 10},
                          {"y", -500}}),
                    decl({{"class", "Label"},
                          {"name", "SettingsTitle"},
                          {"textId", "MENU_SETTINGS"},
                          {"setup", "txt_title"},
                          {"x", 0},
                          {"y", -530}}),
                    dotted, greenButton("button_close", 610, "button_close_label", "BTN_APPLY"),
                    withChildren(decl({{"class", "Button"},
                                       {"name", "button_language"},
                                       {"width", 178},
                                       {"height", 122},
                                       {"x", w / 2 - 200 - lerpBasedOnAR(0, 100)},
                                       {"y", h / 2 - 180}}),
                                 {decl({{"class", "Label"},
                                        {"name", "button_language"},
                                        {"y", 100},
                                        {"textId", "LANGUAGE_SETTINGS"}})}),
                    decl({{"class", "Label"},
                          {"name", "version"},
                          {"font", "fonts/corvella_content_small"},
                          {"scale", 0.8},
                          {"anchor", "left"}})});
  return withChildren(
      decl({{"class", kClass},
            {"doDarkenBackground", true},
            {"modal", true},
            {"anchor", "center"},
            {"autoCenter", true}}),
      {withChildren(decl({{"class", "GameNode"}, {"name", "gameNode"}, {"anchor", "center"}}),
                    {panel})});
}

Value settings() {
  return global("QF.settings");
}

void saveSettings() {
  // Does nothing when the settings table or its save function is absent, so handlers can call it
  // without checking.
  Value s = settings();
  if (s.isTable() && s["saveToRegistry"].isCallable()) s["saveToRegistry"]();
}

// A missing or non-numeric value is not zero, so a volume that was never stored shows as switched
// on.
bool isZero(const Value& v) {
  return v.isNumber() && v.asNumber() == 0;
}

// A volume switch: muted at 0, unmuted at the default volume.
void volumeSwitch(const Value& sw, const char* setter, const char* key, const char* fallback) {
  // fallback is the name of a global, read at the moment of unmuting. The earlier level is not
  // remembered: a volume of 0.3 that is muted and unmuted comes back at the default.
  Value volume = sw["checked"].truthy() ? Value(0) : global(fallback);
  qfCall(setter, {volume});
  put(settings(), key, volume);
  saveSettings();
}

// handler is the name of a method registered on this class below; a new switch needs both the
// method and a call here.
void setSwitch(const Value& sw, const char* handler, bool checked) {
  put(sw, "checked", checked);
  put(sw, "valueChanged", callOwner(kClass, handler));
}

// Runs on every show and starts again from the stored settings, so changes made elsewhere since
// the last show appear. The size of the panel depends on the Facebook button, so its visibility is
// settled before the layout at the end.
void onShow(Dialog& d, Args) {
  Value me = self(d);
  lookUp(me, {{"closeButton", "button_close"},
              {"background", "background"},
              {"dottedBackground", "dot_fill_scroll"},
              {"titleShadow", "SettingsTitle_Shadow"},
              {"title", "SettingsTitle"},
              {"bFacebook", "button_facebook"},
              {"bFacebookLabel", "button_facebook_label"},
              {"group1_text_box", "group1_text_box"},
              {"group2_text_box", "group2_text_box"},
              {"group3_text_box", "group3_text_box"},
              {"settings_fx", "settings_fx"},
              {"switch_fxvol", "switch_soundfx"},
              {"settings_sound", "settings_sound"},
              {"switch_soundvol", "switch_soundvol"},
              {"settings_hints", "settings_hints"},
              {"switch_showhints", "switch_showhints"},
              {"settings_fullScreen", "settings_fullScreen"},
              {"switch_fullScreen", "switch_fullScreen"},
              {"buttonLanguage", "button_language"},
              {"version", "version"}});
  Value s = settings();
  setSwitch(me["switch_fxvol"], "onSoundChanged", isZero(s["soundvolume"]));
  setSwitch(me["switch_soundvol"], "onMusicChanged", isZero(s["musicvolume"]));
  // Hints count as off for an exact false only; a player without the field sees them switched on.
  put(me["switch_showhints"], "checked", global("player.showHints") == Value(false));
  put(me["switch_showhints"], "valueChanged", callOwner(kClass, "onHintsChanged"));
  Value full = s["fullscreen"];
  // Both false and 0 are accepted as windowed. A missing value leaves the switch unchecked, which
  // means full screen.
  put(me["switch_fullScreen"], "checked", full == Value(false) || isZero(full));
  double w = unitWidth(), h = unitHeight();
  put(me, "width", w);
  put(me, "height", h);
  // The declaration gives the shadow no size, so it takes the title's present one.
  put(me["titleShadow"], "width", number(me["title"], "width"));
  put(me["titleShadow"], "height", number(me["title"], "height"));
  // On mobile the row is hidden and its handler is never attached.
  if (global("isMobile").truthy())
    put(me["settings_fullScreen"], "visible", false);
  else
    put(me["switch_fullScreen"], "valueChanged", callOwner(kClass, "onFullScreenChanged"));
  onClick(me["closeButton"], kClass, "close");
  invoke(me, "setupLanguageButton");
  onClick(me["buttonLanguage"], kClass, "openLanguageChooser");
  if (qfCall("IsUsingFacebook").truthy()) {
    put(me["bFacebook"], "visible", true);
    invoke(me, "checkFacebookStatus");
  } else {
    put(me["bFacebook"], "visible", false);
  }
  // These two tests must follow the block above, which may have just made the button visible.
  // Clearing doFacebook changes the global itself, so other readers of it see the change too.
  if (global("isVanilla").truthy()) setGlobal("doFacebook", Value(false));
  if (!global("doFacebook").truthy()) put(me["bFacebook"], "visible", false);
  put(me, "timer", 500);
  bool facebookShown = me["bFacebook"]["visible"].truthy();
  // The height to take off the full layout. With the button the panel becomes 1260 - 300 = 960
  // high, without it 1260 - 540 = 720.
  double r = facebookShown ? 300 : 540;
  if (facebookShown)
    put(me["bFacebook"], "y", 100);
  else
    put(me["group3_text_box"], "visible", false);
  // The panel is centred, so losing r moves its top down and its bottom up by r / 2, and the parts
  // near each edge follow. With r = 300 the top goes from -630 to -480 and the title from -530 to
  // -380, still 100 below it; the close button goes from 610 to 460, still 20 above the bottom.
  put(me["background"], "height", 1260 - r);
  put(me["dottedBackground"], "height", 910 - r);
  put(me["dottedBackground"], "y", -410 + r / 2);
  // Keeps the gap under the third box at 40: 370 + 500 = 870 of 910 in the full layout, and 370 +
  // 200 = 570 of 610 with r = 300.
  put(me["group3_text_box"], "height", 500 - r);
  put(me["title"], "y", -530 + r / 2);
  put(me["titleShadow"], "y", -500 + r / 2);
  put(me["closeButton"], "y", 610 - r / 2);
  // Coordinates count from the centre of the screen, so this is the lower left corner, 20 units in
  // and 60 up.
  put(me["version"], "x", -w / 2 + 20);
  put(me["version"], "y", h / 2 - 60);
  put(me["version"], "text", toText(global("gameVersion")));
}

void setupLanguageButton(Dialog& d, Args) {
  Value stored = global("QF.settings.language");
  Table* flag =
      stored.isString() ? ::lo::declaration("blueprints", flagBlueprintOf(stored.str())) : nullptr;
  // The flag picture is the child with index 3 in the blueprint, so reordering that blueprint's
  // children changes what the button shows.
  Value flagSprite = flag ? flag->rawget(Value("children"))[Value(3)] : Value();
  if (!flagSprite.isTable()) {
    // Reached when no language is stored and also when the stored one has no flag blueprint. The
    // button then keeps the image it had.
    qfAssert(false, "SettingsDialog: language cannot be null");
    return;
  }
  put(self(d)["buttonLanguage"], "image", flagSprite["image"]);
}

void openLanguageChooser(Dialog& d, Args) {
  Values made = sceneCall("createDialog", {Value("languageselector")});
  Value chooser = made.empty() ? Value() : made[0];
  if (!chooser.isTable()) return;
  sceneCall("openDialog", {chooser});
  put(chooser, "x", unitWidth() / 2);
  put(chooser, "y", unitHeight() / 2);
  Value stored = global("QF.settings.language");
  invoke(chooser, "setCurrentSelectedByLanguage", stored.isString() ? stored : Value(""));
  // The names must match the method that installSettingsDialog adds to LanguageDialog.
  onClick(child(chooser, "button_apply"), "LanguageDialog", "applyLanguage");
}

// Apply in the chooser: switch the locale, save and rebuild the map; the chooser goes in any case.
void applyLanguage(Dialog& chooser, Args) {
  Value code = self(chooser)["currentLanguage"];
  if (code.isString() && !code.str().empty()) {
    Value stored = global("QF.settings.language");
    std::string old = stored.isString() ? stored.str() : "";
    // A change alone is tracked, for example "&old=en&new=de", but the steps below also run when
    // the same language is applied again.
    if (code.str() != old)
      qfCall("trackEvent", {Value("switch_language"), Value("&old=" + old + "&new=" + code.str())});
    // The locale is loaded and saved before the map scene is created, so that the new scene is
    // built with the new texts.
    qfCall("SetGameLocaleID", {code});
    qfCall("LoadNewLocale", {code});
    put(settings(), "language", code);
    put(settings(), "languageSet", true);
    saveSettings();
    qfCall("createAndGotoScene", {Value("map")});
  }
  closeDialog(chooser);
  scenes().removeDialog(chooser);
}

// Sets the text and the click handler together, as its logout counterpart does, so the button
// cannot show one action and perform the other.
void facebookButtonToLogin(Dialog& d, Args) {
  Value me = self(d);
  put(me["bFacebookLabel"], "textId", "FACEBOOK_LOGIN");
  onClick(me["bFacebook"], kClass, "facebookLoginClicked");
}

void facebookLoginClicked(Dialog&, Args) {
  if (qfCall("hasInternetConnection").truthy()) {
    qfCall("facebookLogin");
    return;
  }
  Values made = sceneCall("createYesNoDialog", {Value("NO_CONNECTION")});
  if (made.empty() || !made[0].isTable()) return;
  // Turns the yes/no dialog into a plain notice, which has to happen before it is opened.
  invoke(made[0], "setupOkDialog");
  sceneCall("openDialog", {made[0]});
}

}  // namespace

void installSettingsDialog() {
  scriptClass(kClass, "TorDialog")
      .method<Dialog>("onShow", onShow)
      .method<Dialog>("onTick",
                      [](Dialog& d, Args a) {
                        Value me = self(d);
                        double timer = number(me, "timer") - arg(a, 0).asNumber();
                        put(me, "timer", timer);
                        // Exactly 0 does not trigger yet. With ticks of 16, the timer is at 4
                        // after 31 ticks and at -12 after the next, which runs the check.
                        if (timer >= 0) return;
                        // The overshoot is dropped, so one very long tick leads to a single check
                        // and not to several in a row.
                        put(me, "timer", 500);
                        invoke(me, "checkFacebookStatus");
                      })
      .method<Dialog>("checkFacebookStatus",
                      [](Dialog& d, Args) {
                        // Asks for the connection anew each time, so a login or logout that
                        // finishes later reaches the button at the next check, with no callback
                        // needed.
                        bool in = qfCall("hasConnectionToFacebook").truthy();
                        invoke(self(d), in ? "facebookButtonToLogout" : "facebookButtonToLogin");
                      })
      .method<Dialog>("facebookButtonToLogout",
                      [](Dialog& d, Args) {
                        Value me = self(d);
                        put(me["bFacebookLabel"], "textId", "FACEBOOK_LOGOUT");
                        put(me["bFacebook"], "onClick",
                            fn([](Args) { qfCall("facebookLogout"); }, "facebookLogout"));
                      })
      .method<Dialog>("facebookButtonToLogin", facebookButtonToLogin)
      .method<Dialog>("facebookLoginClicked", facebookLoginClicked)
      .method<Dialog>("setupLanguageButton", setupLanguageButton)
      .method<Dialog>("openLanguageChooser", openLanguageChooser)
      .method("onSoundChanged",
              [](Args a) {
                // Argument 1 is the switch that changed; the other handlers read it from the same
                // place.
                volumeSwitch(arg(a, 1), "setOverallSampleVolume", "soundvolume",
                             "defaultSoundVolume");
              })
      .method("onMusicChanged",
              [](Args a) {
                volumeSwitch(arg(a, 1), "setOverallStreamVolume", "musicvolume",
                             "defaultMusicVolume");
              })
      .method("onHintsChanged",
              [](Args a) {
                // Hints belong to the player and are saved with it, while the other switches write
                // to the shared settings.
                Value player = global("player");
                put(player, "showHints", !arg(a, 1)["checked"].truthy());
                invoke(player, "saveToDisk");
              })
      .method("onFullScreenChanged", [](Args a) {
        // checked means windowed, so it is inverted before it is stored and applied.
        bool full = !arg(a, 1)["checked"].truthy();
        put(settings(), "fullscreen", full);
        saveSettings();
        qfCall("setFullScreenTo", {Value(full)});
      });
  // Adds a method to the class by looking it up instead of declaring it. register.h lists
  // installLanguageDialog ahead of this installer, and that order should be kept.
  ClassDef(getClass("LanguageDialog")).method<Dialog>("applyLanguage", applyLanguage);
  globalTable("dialogs").rawset(Value("settings"), declaration());
}

}  // namespace lo
