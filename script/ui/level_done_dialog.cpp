// The results dialog "levelDone": its declaration, and the game's hooks on the engine's
// `LevelDoneDialog`: the look for story, challenge and endless levels after the engine's own
// set-up, and the countdown to the next endless reset after the engine's own frame.
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/screen.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/leaderboard_ui.h"
#include "script/ui/register.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

// Serves both as the declared offsetY and in layout, where it is added to half the screen height;
// on a screen 2000 units high the dialog lands at 1000 - 555 = 445.
constexpr double kOffsetY = -555;

// Starts from class and name and then writes the extras over them, so an extra with the same key
// wins.
Value part(const char* cls, const char* name, DeclFields extra = {}) {
  Value d = decl({{"class", cls}, {"name", name}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

// Only x differs between the two result buttons. The face repeats the button's 420 by 125, so a
// change of size has to be made in both places.
Value resultButton(const char* name, double x, const char* bar, const char* textId) {
  return withChildren(
      part("Button", name,
           {{"x", x}, {"y", 560}, {"setup", "btn"}, {"width", 420}, {"height", 125}}),
      {part("BorderSprite", "face",
            {{"image", std::string("images/gui/common_components/") + bar},
             {"width", 420},
             {"height", 125},
             {"border", 50}}),
       part("Label", "label", {{"textId", textId}, {"setup", "outline"}, {"textSize", 55}})});
}

// Story and endless parts are declared side by side in one tree, and applyLook later picks which
// of them show. The names are the link between the two: a part renamed here must also be renamed
// in applyLook and onTick.
void declare() {
  Value panel = leaderboardPanel("leaderboardContainer", false);
  put(panel, K::x, -100);
  put(panel, K::y, 130);
  // The stars start hidden and applyLook does not touch them, so the kind of level has no say in
  // their visibility.
  Value stars = withChildren(
      part("GameNode", "stars", {{"y", -200}}),
      {part("Sprite", "star1",
            {{"image", "images/gui/dialog_score/star"}, {"x", -200}, {"visible", false}}),
       part("Sprite", "star2", {{"image", "images/gui/dialog_score/star"}, {"visible", false}}),
       part("Sprite", "star3",
            {{"image", "images/gui/dialog_score/star"}, {"x", 200}, {"visible", false}})});
  Value window = withChildren(
      part("GameNode", "score_window"),
      {part("BorderSprite", "background",
            {{"image", "images/gui/common_components/pu_bg_blueb"}, {"border", 52}}),
       part("Sprite", "background_top",
            {{"image", "images/gui/dialog_score/pu_rndtop_blueb"}, {"y", -450}}),
       part("Sprite", "celebrationSprite",
            {{"image", "images/gui/dialog_score/celebration"}, {"y", -520}}),
       part("Label", "header",
            {{"textId", "RESULT_TITLE_WON"}, {"setup", "txt_title"}, {"y", -400}}),
       part("Sprite", "scorebox", {{"image", "images/gui/dialog_score/score_field"}}),
       part("Label", "scoreLabel", {{"text", "0"}, {"setup", "txt_number_large"}}), stars,
       part("Sprite", "moneyBar",
            {{"image", "images/gui/common_components/quantity_field"}, {"y", 250}}),
       part("Label", "endless_timer", {{"setup", "txt_number_small_outline"}, {"y", 430}}),
       part("Label", "endless_timer_label", {{"textId", "UNTIL_NEW_SPIN"}, {"y", 480}}),
       part("Sprite", "endless_scorebox",
            {{"image", "images/gui/dialog_score/endless_scorebox"}, {"y", 346}}),
       part("Sprite", "endless_scorebox_glow", {{"image", "images/gui/dialog_score/glow"}}),
       part("Sprite", "endless_scorebox_glow2", {{"image", "images/gui/dialog_score/glow2"}}),
       part("Label", "endless_scorebox_label", {{"textId", "RESULT_SCORE"}}), panel,
       resultButton("button_retry", -250, "btn_rect_purple", "MENU_TRYAGAIN"),
       resultButton("button_continue", 250, "btn_rect_green", "RESULT_CONTINUE")});
  globalTable("dialogs").rawset(
      Value("levelDone"),
      withChildren(part("LevelDoneDialog", "levelDone",
                        {{"offsetY", kOffsetY}, {"closeOnEscape", false}, {"modal", true}}),
                   {window}));
}

Value self(Dialog& d) {
  return Value(static_cast<Table*>(&d));
}

// Reads the player's current level on each call instead of keeping it, so onTick follows a change
// of level. A nil answer counts as no.
bool levelIs(const char* query) {
  Value key = global("player")["currentLevel"];
  return call(global("gameInfo"), query, {key}).truthy();
}

// The name is looked up below the dialog at more than one depth: the parts sit inside
// "score_window", not directly under the dialog.
void show(const Value& d, const char* name, bool visible) {
  put(child(d, name), K::visible, visible);
}

// The look by the kind of the player's current level.
void applyLook(const Value& d) {
  // Two separate questions, because most of the look depends on endless alone while the box colour
  // depends on either.
  bool endless = levelIs("isEndlessLevel"), challenge = levelIs("isChallengeLevel");
  put(child(d, "scorebox"), K::image,
      endless ? "images/gui/dialog_score/countdown_field_rnd"
              : "images/gui/dialog_score/score_field");
  show(d, "celebrationSprite", !endless);
  Value header = child(d, "header");
  show(d, "header", !endless);
  // An endless header is both hidden and moved to y -4000, far outside the 985 high box, so making
  // it visible again would not be enough to bring it into view.
  if (endless)
    put(header, K::y, -4000);
  else
    put(header, K::x, -10);
  show(d, "moneyBar", !endless);
  show(d, "endless_timer", endless);
  show(d, "endless_timer_label", endless);
  Value score = child(d, "scoreLabel");
  // 346 is the declared y of "endless_scorebox", so the endless score sits on that box; move both
  // together.
  put(score, K::y, endless ? 346 : -5);
  put(score, Value("textSize"), endless ? 90 : 50);
  put(score, Value("color0"), endless ? 0xFEF713 : 0xFFE300);
  put(score, Value("color1"), endless ? 0x682D05 : 0x022A3E);
  for (const char* n : {"endless_scorebox", "endless_scorebox_glow", "endless_scorebox_glow2",
                        "endless_scorebox_label"})
    show(d, n, endless);
  // Links the list to its scrollbar, which is needed only here because the other levels get no
  // link from this function.
  if (endless) put(child(d, "leaderboard"), Value("verticalScroll"), child(d, "scrollbar"));
  bool purple = endless || challenge;
  put(child(d, "background"), K::image,
      purple ? "images/gui/common_components/pu_bg_purpleb"
             : "images/gui/common_components/pu_bg_blueb");
  put(child(d, "background_top"), K::image,
      purple ? "images/gui/dialog_score/pu_rndtop_purpleb"
             : "images/gui/dialog_score/pu_rndtop_blueb");
  // Depends on the build alone, not on whether the player is already connected, unlike the button
  // in the level popup.
  show(d, "facebookButton", panelUsesFacebook());
  // The declaration gives the background no size, so it gets one here, after its picture has been
  // chosen; both colours end up 980 by 985.
  put(child(d, "background"), Value("width"), 980);
  put(child(d, "background"), Value("height"), 985);
}

// Hooked as both layout and onShow, so the position is worked out again from the current screen
// size each time the dialog is shown.
void layout(Dialog& d, Args) {
  d.x = screen().unitWidth / 2;
  d.y = screen().unitHeight / 2 + kOffsetY;
}

}  // namespace

// The engine's LevelDoneDialog class has to exist before this runs, since its table is read
// straight away.
void installLevelDoneDialog() {
  declare();
  Table* cls = getClass("LevelDoneDialog");
  // Must be fetched before the new init is registered under the same key; read afterwards, it
  // would be the hook itself and would call itself without end.
  Value engineInit = cls->rawget(K::init);
  ClassDef(cls)
      .method<Dialog>("init",
                      [engineInit](Dialog& d, Args a) {
                        // The engine's set-up goes first so that the look has the last word on any
                        // field both of them write. Only the first argument is passed on.
                        if (engineInit.isCallable()) engineInit(self(d), arg(a, 0));
                        applyLook(self(d));
                      })
      .method<Dialog>("onTick",
                      [](Dialog& d, Args a) {
                        // Runs for every kind of level, so it has to stay above the early return
                        // for levels that are not endless.
                        invoke(self(d), "tick", arg(a, 0));
                        if (!levelIs("isEndlessLevel")) return;
                        double t = call(global("player"), "timeToEndlessReset").asNumber();
                        put(child(self(d), "endless_timer"), K::text, map::countdownText(t));
                        // The panel gets its frames from here, with the same argument as the
                        // dialog, and only while the level is endless.
                        call(child(self(d), "leaderboardContainer"), "onTick", {arg(a, 0)});
                      })
      .method<Dialog>("layout", layout)
      .method<Dialog>("onShow", layout);
}

}  // namespace lo
