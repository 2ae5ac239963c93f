// StartDialog: the title screen "start_dialog": key art flush with the screen's right edge, the
// logo, the current profile's avatar with its level, the play button and the hidden privacy
// panel. The avatar opens the profile chooser; the start scene wires play and the panel.
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/register.h"

namespace lo {

namespace {

using namespace front_end;

// Declares the title screen as a tree of sprites, effects and buttons, and registers the class
// that keeps its avatar up to date. The tree is laid out leftwards from its right edge: layout
// puts the dialog's x at the screen width, so x 0 is the right edge and negative values lie to its
// left. init stores the nodes as fields, which updateProfileButton and onShow then use, so it has
// to run before them. The avatar is refreshed on each show and again through onPlayerChanged.
Value art(const char* name, const char* image, double x, double y) {
  return decl({{"class", "Sprite"},
               {"name", name},
               {"image", std::string("images/gui/screen_start/") + image},
               {"anchor", "topRight"},
               {"x", x},
               {"y", y}});
}

// The effect plays, loops and blends additively by default. The fields in more are written last,
// so they can add to these settings or replace one with the same key.
Value effect(const char* name, const char* library, const char* emitter, double x, double y,
             DeclFields more = {}) {
  Value d = decl({{"class", "ParticleEffect"},
                  {"name", name},
                  {"library", library},
                  {"emitter", emitter},
                  {"x", x},
                  {"y", y},
                  {"play", true},
                  {"loop", true},
                  {"blendMode", "additive"}});
  for (const auto& [k, v] : more) d.asTable()->rawset(k, v);
  return d;
}

// Each call makes a new table, so the play and accept buttons each own their sheen. The effect is
// stretched far more in width than in height, 35 to 2.
Value sheen() {
  return effect("buttonSheenFX", "particles/effectsUI", "buttonSheen", 0, 0,
                {{"scaleX", 35}, {"scaleY", 2}, {"speedMultiplier", 3}});
}

Value linkButton(const char* name, const char* textId) {
  return withChildren(decl({{"class", "Button"}, {"name", name}, {"x", 0}, {"y", 60}}),
                      {decl({{"class", "Label"},
                             {"textId", textId},
                             {"color0", 0xFFFFFF},
                             {"textSize", 46},
                             {"lineHeight", 70},
                             {"maxWidth", 920}})});
}

Value underline(const char* name) {
  return decl({{"class", "Sprite"},
               {"name", name},
               {"image", "images/gui/screen_start/link_underline"},
               {"x", 0},
               {"y", 80},
               {"width", 400},
               {"height", 6}});
}

// Declared invisible, and hidden again by onShow, so whoever wants the panel must make it visible
// after the dialog is shown. The child names are the ones init looks up.
Value privacyPanel() {
  // The accept button uses the same picture as the play button in declaration, whose path is
  // written out there as well.
  const char* play = "images/gui/screen_start/mainscreen_button_play";
  return withChildren(
      decl({{"class", "BorderSprite"},
            {"name", "privacy_container"},
            {"image", "images/gui/common_components/pu_bg_blueb"},
            {"border", 55},
            {"anchor", "top"},
            {"x", -10},
            {"y", 490},
            {"width", 1100},
            {"height", 600},
            {"visible", false}}),
      {decl({{"class", "Label"},
             {"name", "privacy_message"},
             {"y", 80},
             {"textId", "PRIVACY_MESSAGE"},
             {"textSize", 42},
             {"maxWidth", 920},
             {"align", "center"},
             {"wrapStyle", "word"},
             {"setup", "txt"}}),
       linkButton("link_button", "PRIVACY_MESSAGE_LINK"), underline("link_line"),
       linkButton("terms_button", "TERMS_MESSAGE_LINK"), underline("terms_line"),
       effect("acceptButtonFX", "particles/effectsUI", "playButtonPurpleBlue", 0, 580,
              {{"scale", 0.4}}),
       withChildren(decl({{"class", "Button"},
                          {"name", "accept_button"},
                          {"image", play},
                          {"setup", "btn"},
                          {"y", 580}}),
                    {decl({{"class", "Label"},
                           {"name", "accept_txt"},
                           {"textId", "PRIVACY_ACCEPT"},
                           {"textSize", 60}}),
                     sheen()}),
       withChildren(
           decl({{"class", "Button"}, {"name", "decline_button"}, {"y", 800}, {"setup", "btn"}}),
           {decl({{"class", "BorderSprite"},
                  {"image", "images/gui/common_components/btn_rect_purple"},
                  {"width", 400},
                  {"height", 112}}),
            decl({{"class", "Label"},
                  {"name", "decline_txt"},
                  {"textId", "PRIVACY_DECLINE"},
                  {"textSize", 42},
                  {"setup", "outline"}})})});
}

Value declaration() {
  // Node names and image names are crossed here: the node background shows the image background2,
  // and its child background2 shows the image background. Look at the image argument when
  // replacing art. Moving the outer sprite moves the whole backdrop, since the other pieces are
  // its children.
  Value backdrop = withChildren(
      art("background", "background2", 0, 0),
      {art("background2", "background", -300, 0), art("foreground", "foreground", -900, 600),
       art("foreground2", "foreground2", 0, 700),
       effect("splashScreenBg", "particles/effectsUI", "splashScreenBg", -1000, 700,
              {{"initialTime", 500}}),
       art("curtain", "keyimage_curtain_left", -1600, 0),
       art("curtain2", "keyimage_curtain_right", 0, 0), art("fire", "keyimage_fire", -400, 900)});
  // Holds the logo, privacy panel, avatar and play button in one column 560 units left of the
  // right edge. The children give no x or one close to 0, so moving this node moves the column as
  // a unit.
  Value column = withChildren(
      decl({{"class", "GameNode"}, {"name", "content"}, {"x", -560}, {"y", 20}}),
      {withChildren(decl({{"class", "GameNode"}, {"name", "logo_container"}, {"y", 260}}),
                    {decl({{"class", "Sprite"},
                           {"name", "logo"},
                           {"image", "images/gui/screen_start/crv_logo"},
                           {"anchor", "center"},
                           {"scale", 1.15}})}),
       privacyPanel(),
       decl({{"class", "AvatarButton"},
             {"name", "profileButton"},
             {"setup", "silent_btn"},
             {"y", 620},
             {"width", 344},
             {"height", 344},
             {"visible", true}}),
       decl({{"class", "Label"},
             {"name", "change_label"},
             {"y", 780},
             {"textId", "CHANGE_PROFILE"},
             {"textSize", 40},
             {"maxWidth", 1000},
             {"wrapStyle", "word"},
             {"setup", "play_button"}}),
       effect("startButtonFX", "particles/effectsUI", "playButtonPurpleBlue", 0, 970,
              {{"scale", 0.4}}),
       withChildren(decl({{"class", "Button"},
                          {"name", "play_button"},
                          {"setup", "btn"},
                          {"y", 970},
                          {"width", 560},
                          {"height", 200},
                          {"image", "images/gui/screen_start/mainscreen_button_play"}}),
                    {decl({{"class", "Label"},
                           {"name", "play_txt"},
                           {"textId", "MENU_PLAY"},
                           {"setup", "play_button"}}),
                     sheen()})});
  // Escape must not close the title screen. The dust and fire effects are placed beside the column
  // and not inside it, so they use the same right-edge coordinates as the art: the glow at -400,
  // 950 sits near the fire sprite at -400, 900.
  return withChildren(decl({{"class", "StartDialog"}, {"closeOnEscape", false}}),
                      {backdrop,
                       effect("LightDust2", "particles/effectsGeneric", "lightDust", -900, 500,
                              {{"initialTime", 500}}),
                       effect("fire01", "particles/effectsUI", "store_candleGlow", -700, 900,
                              {{"initialTime", 500}}),
                       effect("fire02", "particles/effectsUI", "store_candleGlow", -200, 900,
                              {{"initialTime", 500}}),
                       effect("fireGlow", "particles/effectsGeneric", "fireGlow", -400, 950,
                              {{"initialTime", 500}}),
                       column});
}

// The first name of each pair is the field and the second the node. Two of them differ:
// accept_button_fx is acceptButtonFX and play_button_fx is startButtonFX. Renaming a node in the
// declaration means changing its second name here, while the field can stay.
void init(Dialog& d, Args) {
  Value me = self(d);
  lookUp(me, {{"accept_button", "accept_button"},
              {"decline_button", "decline_button"},
              {"accept_button_fx", "acceptButtonFX"},
              {"privacy_container", "privacy_container"},
              {"privacy_message", "privacy_message"},
              {"link_button", "link_button"},
              {"link_line", "link_line"},
              {"terms_button", "terms_button"},
              {"terms_line", "terms_line"},
              {"play_button", "play_button"},
              {"play_button_fx", "startButtonFX"},
              {"profileButton", "profileButton"},
              {"change_label", "change_label"}});
  // The sole click attached in this class; the other buttons are stored as fields for the start
  // scene to wire.
  onClick(me["profileButton"], "StartDialog", "showPlayerChangeDialog");
}

// Shared by onShow, onPlayerChanged and the method of the same name, so each path shows the same
// result. It takes the values from the global player on every call and keeps no copy, so the
// global must already hold the new player when onPlayerChanged runs.
void updateProfileButton(Dialog& d, Args) {
  Value button = self(d)["profileButton"];
  // Without a stored button there is nothing to update, so a call that comes before init has
  // filled the fields ends here.
  if (!button.isTable()) return;
  // The stored unlockedLevel goes through levelNumberOf to give the number that is displayed.
  invoke(button, "updateLevel", levelNumberOf(global("player.unlockedLevel")));
  invoke(button, "updateProfileId", global("player.id"));
}

}  // namespace

void installStartDialog() {
  scriptClass("StartDialog", "TorDialog")
      .method<Dialog>("init", init)
      .method<Dialog>("onShow",
                      [](Dialog& d, Args a) {
                        // The dialog may be shown again after the player has changed, so the
                        // avatar is refreshed first. Hiding the panel here also undoes a visible
                        // state left from an earlier show.
                        updateProfileButton(d, a);
                        put(self(d)["privacy_container"], "visible", false);
                      })
      .method<Dialog>("layout", [](Dialog& d, Args) { d.x = unitWidth(); })
      .method("showPlayerChangeDialog",
              [](Args) {
                // Needs no dialog of its own, as the chooser is created anew for each click. It is
                // opened only if the scene returned one.
                Values made = sceneCall("createDialog", {Value("change_player")});
                if (!made.empty() && made[0].isTable()) sceneCall("openDialog", {made[0]});
              })
      .method<Dialog>("onPlayerChanged", updateProfileButton)
      .method<Dialog>("updateProfileButton", updateProfileButton);
  // This key is the name by which the dialog is created, and it differs from the class name in the
  // declaration.
  globalTable("dialogs").rawset(Value("start_dialog"), declaration());
}

}  // namespace lo
