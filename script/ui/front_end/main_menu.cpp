// MainMenuDialog: the full-screen menu "main_menu" of the map ("mapscene") and of a level
// ("in-game"): a row of round buttons that closes up around the buttons the build switches hide,
// the back button, the link buttons, and a ribbon that sweeps in over five frames.
#include <cmath>
#include <numbers>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/scene.h"
#include "script/ui/declaration.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/register.h"

namespace lo {

namespace {

using namespace front_end;

// The row's five places lie one pitch apart, at -780, -390, 0, 390 and 780. Taking one button off
// an end moves the row's middle by half a pitch, which is what kHalfPitch makes up for.
constexpr double kPitch = 390, kHalfPitch = 195;
const char* const kClass = "MainMenuDialog";

// blueprint does three jobs: it is the blueprint's key, the node's name and what fieldOf and
// configureButton match on. field is where setup stores the node on the dialog, x and y are
// relative to buttonsGroup, and action names a dialog method.
struct MenuButton {
  const char* blueprint;
  const char* field;
  double x, y;
  const char* icon;
  const char* textId;
  const char* action;
};

// credits and mapScene share x 390, exit and restart share 780. That works because setup adds
// credits and exit on the map only, mapScene and restart in a level only.
const MenuButton kRound[] = {
    {"button_settings", "settings", -780, 0, "menu_settings_icon", "MENU_SETTINGS", "openSettings"},
    {"button_howToPlay", "howToPlay", -390, 0, "menu_howtoplay_icon", "MENU_HOWTOPLAY",
     "openHowToPlay"},
    {"button_support", "support", 0, 0, "menu_support_icon", "MENU_SUPPORT", "openSupport"},
    {"button_credits", "credits", 390, 0, "menu_credits_icon", "MENU_CREDITS", "openCredits"},
    {"button_exit", "exit", 780, 0, "menu_quit_icon", "MENU_EXIT", "exitGame"},
    {"button_mapscene", "mapScene", 390, 0, "menu_mapscene_icon", "MENU_DAYS", "askGotoMap"},
    {"button_restart", "restart", 780, 0, "menu_restart_icon", "MENU_TRYAGAIN", "askRestart"},
    {"button_back", "buttonBack", 0, 500, "back_icon_green_large", "BTN_BACK", "back"},
};

struct LinkButton {
  const char* blueprint;
  const char* field;
  const char* action;
};

const LinkButton kLinks[] = {{"button_facebookLike", "likeFacebook", "likeFacebook"},
                             {"button_qfhbApp", "qfhbApp", "openStoryHub"},
                             {"button_stories", "stories", "openStories"}};

Value roundButton(const MenuButton& b) {
  bool back = std::string(b.blueprint) == "button_back";
  return withChildren(
      decl({{"class", "Button"},
            {"name", b.blueprint},
            {"frame", 0},
            {"setup", "btn"},
            {"anchor", "center"},
            {"x", b.x},
            {"y", b.y},
            {"width", 300},
            {"height", 300},
            {"image", commonImage(back ? "btn_round_green_large" : "btn_round_purple_large")}}),
      {decl({{"class", "Sprite"}, {"image", commonImage(b.icon)}, {"anchor", "center"}}),
       decl({{"class", "Label"},
             {"textId", b.textId},
             {"y", 150},
             {"anchor", "top"},
             {"maxWidth", 380},
             {"wrapStyle", "word"},
             {"align", "center"},
             {"setup", "txt_title_straight"}})});
}

Value plainButton(const char* name, double x, double y, const char* image, double scale) {
  return decl({{"class", "Button"},
               {"name", name},
               {"frame", 0},
               {"setup", "btn"},
               {"anchor", "center"},
               {"x", x},
               {"y", y},
               {"width", 300},
               {"height", 120},
               {"scale", scale},
               {"image", commonImage(image)}});
}

// The background is turned by 180 degrees and the label inside it by another 180, so the text
// stands upright again. setup stores both nodes to widen them for a long text.
Value storiesButton() {
  return withChildren(
      decl({{"class", "Button"},
            {"name", "button_stories"},
            {"frame", 0},
            {"setup", "btn"},
            {"anchor", "center"},
            {"x", 0},
            {"y", -530},
            {"width", 500},
            {"height", 250}}),
      {withChildren(decl({{"class", "BorderSprite"},
                          {"name", "button_stories_bg"},
                          {"width", 500},
                          {"height", 250},
                          {"border", 55},
                          {"rotation", 180},
                          {"image", "images/gui/screen_start/btn_rect_purple_large"}}),
                    {decl({{"class", "Label"},
                           {"name", "button_stories_label"},
                           {"rotation", 180},
                           {"y", -70},
                           {"maxWidth", 380},
                           {"wrapStyle", "word"},
                           {"align", "center"},
                           {"textId", "MENU_CAST"},
                           {"setup", "txt_button"},
                           {"textSize", 50}})})});
}

Value corner(int i, double x, double y, const char* anchor) {
  return decl({{"class", "Sprite"},
               {"name", "ribbon_fill" + std::to_string(i)},
               {"image", commonImage(("bg_ribbon" + std::to_string(i)).c_str())},
               {"anchor", anchor},
               {"x", x},
               {"y", y}});
}

// Runs once, inside installMainMenu, so the screen size has to be known by then: corners and
// particle positions are fixed from it here, while init reads the size anew for each dialog.
// scaleX and scaleY follow the aspect ratio; at 2000 by 1500 they are 1.2 and about 0.87.
Value declaration() {
  double w = unitWidth(), h = unitHeight();
  return withChildren(
      decl({{"class", kClass},
            {"name", "MainMenuDialog"},
            {"modal", true},
            {"anchor", "topLeft"},
            {"autoCenter", true}}),
      {withChildren(decl({{"class", "ClipFanSprite"},
                          {"name", "ribbon_fill"},
                          {"anchor", "center"},
                          {"clipFanPointAmount", 15}}),
                    {corner(1, 0, 0, "topLeft"), corner(2, w, 0, "topRight"),
                     corner(3, w, h, "bottomRight"), corner(4, 0, h, "bottomLeft")}),
       withChildren(decl({{"class", "Sprite"},
                          {"name", "particleParent"},
                          {"image", "images/dummies/emptyImage"},
                          {"anchor", "center"},
                          {"x", w / 2 - 100},
                          {"y", h / 2},
                          {"scaleX", 0.9 * w / h},
                          {"scaleY", 0.65 * w / h},
                          {"blendMode", "additive"}}),
                    {decl({{"class", "ParticleEffect"},
                           {"name", "ribbonFX"},
                           {"library", "particles/effectsUI"},
                           {"emitter", "menuRibbon"},
                           {"scale", 2},
                           {"rotation", -80},
                           {"speedMultiplier", 1.75},
                           {"play", true},
                           {"loop", false},
                           {"blendMode", "additive"}})}),
       decl({{"class", "GameNode"}, {"name", "buttonsGroup"}, {"anchor", "center"}})});
}

// Prepares the group and the ribbon but adds no buttons; setup does that. mode starts as in-game,
// so an opener on the map has to set mapscene before setup runs.
void init(Dialog& d, Args) {
  Value me = self(d);
  double w = unitWidth(), h = unitHeight();
  put(me, "mode", "in-game");
  put(me, "width", w);
  put(me, "height", h);
  Value group = child(me, "buttonsGroup");
  put(group, "width", 1400);
  put(group, "height", 500);
  put(group, "x", w / 2);
  put(group, "y", h / 3);
  put(me, "buttonsGroup", group);
  Value fan = child(me, "ribbon_fill");
  put(fan, "width", w);
  put(fan, "height", h);
  put(me, "ribbonFill", fan);
  // Replaces the 15 of the declaration. The 20 matches setProgress, which divides the arc by 20
  // and places points 1 to 19 around point 0.
  put(me, "clipFanPointAmount", 20);
  put(fan, "clipFanPointAmount", 20);
  put(me, "arc", 5.5);
  put(me, "radius", 2 * w);
  put(me, "arcStart", -std::numbers::pi / 5);
  put(me, "canDoAnimation", true);
  put(me, "clipFanPointFraction", 0);
  // Point 0 is the fan's hub in the middle of the screen; setProgress leaves it alone, so it is
  // set once here.
  invoke(fan, "setClipFanPointLocation", 0, pointValue(w / 2, h / 2));
}

Value addButton(const Value& me, const char* blueprint, bool configure) {
  Value group = me["buttonsGroup"];
  Value made = first(invoke(group, "addChild", Value(blueprint)));
  if (configure) invoke(me, "configureButton", made);
  return made;
}

// Returns null for a name in neither table. setup passes the result straight on as a field name,
// so each name it adds must have an entry in kRound or kLinks.
const char* fieldOf(const std::string& blueprint) {
  for (const MenuButton& b : kRound)
    if (blueprint == b.blueprint) return b.field;
  for (const LinkButton& b : kLinks)
    if (blueprint == b.blueprint) return b.field;
  return nullptr;
}

void shift(const Value& node, double dx) {
  if (node.isTable()) put(node, "x", number(node, "x") + dx);
}

void hide(const Value& node) {
  put(node, "visible", false);
}

// The row centred again after a missing row button, with back, stories and like where they
// were on the screen.
void closeUpHalfPitch(const Value& me) {
  // The map row without exit runs from -780 to 390 with its middle at -195; moving the group by
  // 195 puts it at -585 to 585. The three buttons in the loop move back by the same 195 inside the
  // group.
  shift(me["buttonsGroup"], kHalfPitch);
  for (const char* f : {"buttonBack", "stories", "likeFacebook"}) shift(me[f], -kHalfPitch);
}

// Needs mode set beforehand. It adds the buttons that fit the mode, stores each in its field, and
// then hides or moves them by the switches. Shifts are relative to where a button stands, so the
// changes add up.
void setup(Dialog& d, Args) {
  Value me = self(d);
  bool onMap = me["mode"] == Value("mapscene");
  bool mobile = global("isMobile").truthy();
  std::vector<const char*> added = {"button_settings", "button_howToPlay", "button_support",
                                    "button_stories"};
  if (onMap) {
    added.push_back("button_credits");
    if (!mobile) added.push_back("button_exit");
  } else {
    added.push_back("button_mapscene");
    added.push_back("button_restart");
  }
  for (const char* b : {"button_facebookLike", "button_qfhbApp", "button_back"}) added.push_back(b);
  for (const char* b : added) put(me, fieldOf(b), addButton(me, b, true));
  put(me, "storiesLabel", child(me, "button_stories_label"));
  put(me, "storiesBg", child(me, "button_stories_bg"));
  if (number(me["storiesLabel"], "height") > 130) {
    put(me["storiesBg"], "width", 700);
    put(me["storiesLabel"], "maxWidth", 620);
  }
  put(me["stories"], "scale", 1.2);
  // Writes the global switches, so the change outlasts this dialog; it has to come before the
  // three tests below, which read them back.
  if (global("isVanilla").truthy())
    for (const char* sw : {"showUpsell", "doCustomerSupport", "doFacebook"})
      setGlobal(sw, Value(false));
  // Tested against false itself and not for truthiness, so a switch that was left unset keeps its
  // button.
  if (global("showUpsell") == Value(false)) hide(me["stories"]);
  if (global("doCustomerSupport") == Value(false)) {
    hide(me["support"]);
    hide(me["qfhbApp"]);
    // Closes the gap at 0 that support leaves: the two buttons right of it step one pitch left, to
    // 0 and 390, and the row then runs from -780 to 390.
    if (onMap) {
      put(me["credits"], "x", 0);
      if (me["exit"].isTable()) put(me["exit"], "x", kPitch);
    } else {
      put(me["mapScene"], "x", 0);
      put(me["restart"], "x", kPitch);
      shift(me["likeFacebook"], -200);
    }
    closeUpHalfPitch(me);
  }
  if (global("doFacebook") == Value(false)) hide(me["likeFacebook"]);
  // Mobile has no exit, so the row is one shorter again. With support gone too, settings,
  // howToPlay and credits stand at -780, -390 and 0, and the two shifts of 195 centre them at
  // -390, 0 and 390.
  if (mobile && onMap) closeUpHalfPitch(me);
}

// Gives a button its action by node name, through onClick, so the handler finds this dialog by
// class when clicked. A name in neither table gets no handler.
void configureButton(Dialog& d, Args a) {
  GameNode* button = asNode(arg(a, 0));
  if (!button) return;
  for (const MenuButton& b : kRound)
    if (button->name == b.blueprint) onClick(arg(a, 0), kClass, b.action);
  for (const LinkButton& b : kLinks)
    if (button->name == b.blueprint) onClick(arg(a, 0), kClass, b.action);
}

// Spreads points 1 to 19 from arcStart in equal steps. At fraction 0 the step is 0 and they all
// coincide, so the fan has no area; at 1 the step is 5.5 / 20 = 0.275 and point 19 lies 18 steps,
// 4.95 radians, past the start.
void setProgress(Dialog& d, Args a) {
  Value me = self(d);
  double fraction = arg(a, 0).asNumber();
  double step = number(me, "arc") * fraction / 20, start = number(me, "arcStart");
  double radius = number(me, "radius");
  for (int i = 1; i <= 19; ++i) {
    double angle = start + (i - 1) * step;
    invoke(me["ribbonFill"], "setClipFanPointLocation", i,
           pointValue(radius * std::cos(angle), radius * std::sin(angle)));
  }
}

void onTick(Dialog& d, Args a) {
  Value me = self(d);
  invoke(me, "tick", arg(a, 0));
  if (!me["canDoAnimation"].truthy()) return;
  double f = number(me, "clipFanPointFraction");
  // Tested with > so that the value 20 is still drawn: the frames use 0, 5, 10, 15 and 20, and the
  // sixth, at 25, only ends the animation. The sweep counts frames, not time.
  if (f > 20) {
    put(me, "canDoAnimation", false);
    return;
  }
  double fraction = std::clamp(f / 20, 0.0, 1.0);
  put(me, "fraction", fraction);
  invoke(me, "setProgress", fraction);
  put(me, "clipFanPointFraction", f + 5);
}

// Opens the dialog kept in field, made afresh when the scene holds none of that id.
void openKept(const Value& me, const char* id, const char* field) {
  // The scene decides, not the field: a dialog it still holds is reopened from the field. If
  // creation returns nothing, the field becomes nil and nothing opens.
  if (!scenes().hasDialog(id)) {
    Values made = sceneCall("createDialog", {Value(id)});
    put(me, field, made.empty() ? Value() : made[0]);
  }
  if (me[Value(field)].isTable()) sceneCall("openDialog", {me[Value(field)]});
}

// Closes the confirmation being answered: the topmost shown yes/no dialog.
Value closeConfirmation() {
  return fn(
      [](Args) {
        const auto& shown = scenes().shownDialogs();
        // Goes from the top down and skips dialogs that are no longer live. It returns right after
        // closing, so the iterator is not used on a list that closing may have changed.
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
          if ((*it)->declId == "yes_no" && (*it)->live()) {
            closeDialog(**it);
            return;
          }
      },
      "no");
}

// The confirmation is kept in field, and both answers are set before it opens, so they are in
// place for the first click. If the scene makes no dialog, the field holds nil and nothing is
// asked.
void ask(const Value& me, const char* textId, const char* field, Value yes) {
  Values made = sceneCall("createYesNoDialog", {Value(textId)});
  Value confirm = made.empty() ? Value() : made[0];
  put(me, field, confirm);
  if (!confirm.isTable()) return;
  put(confirm, "yes", yes);
  put(confirm, "no", closeConfirmation());
  sceneCall("openDialog", {confirm});
}

}  // namespace

// The methods from openSettings on carry the names listed as actions in kRound and kLinks, so a
// new button needs an entry there, a method here and a blueprint below.
void installMainMenu() {
  scriptClass(kClass, "TorDialog")
      .method<Dialog>("init", init)
      .method<Dialog>("setup", setup)
      .method<Dialog>("configureButton", configureButton)
      .method<Dialog>("onTick", onTick)
      .method<Dialog>("setProgress", setProgress)
      .method<Dialog>("openSettings",
                      [](Dialog& d, Args) { openKept(self(d), "settings", "dialogSettings"); })
      .method<Dialog>("openHowToPlay",
                      [](Dialog& d, Args) { openKept(self(d), "howtoplay", "dialogHowToPlay"); })
      .method("openSupport", [](Args) { qfCall("openCustomerSupport"); })
      .method<Dialog>("openCredits",
                      [](Dialog& d, Args) {
                        Values made = sceneCall("createDialog", {Value("credits")});
                        Value credits = made.empty() ? Value() : made[0];
                        put(self(d), "dialogCredits", credits);
                        if (!credits.isTable()) return;
                        put(credits, "isFinal", false);
                        sceneCall("openDialog", {credits});
                      })
      .method("exitGame", [](Args) { sceneCall("closeGame"); })
      .method<Dialog>("askGotoMap",
                      [](Dialog& d, Args) {
                        ask(self(d), "GOTO_MAP", "dialogMapScene", fn([](Args) {
                              qfCall("setTransition", {Value("splashTransition")});
                              qfCall("createAndGotoScene", {Value("map")});
                            }));
                      })
      .method<Dialog>("askRestart",
                      [](Dialog& d, Args) {
                        ask(self(d), "RETRY_LEVEL", "dialogRetryLevel",
                            fn([](Args) { sceneCall("retryLevelClicked"); }));
                      })
      .method<Dialog>("back",
                      [](Dialog& d, Args) {
                        // mode is read before the dialog is closed, so nothing is read from it
                        // afterwards. Only in a level does the scene get requestMenu with false.
                        bool onMap = self(d)["mode"] == Value("mapscene");
                        closeDialog(d);
                        if (!onMap) sceneCall("requestMenu", {Value(false)});
                      })
      .method("likeFacebook",
              [](Args) {
                qfCall("trackEvent", {Value("facebook_like"), Value("")});
                qfCall("openInBrowserULT", {Value("facebookLikeURL")});
              })
      .method("openStoryHub", [](Args) { qfCall("tryOpenQFHBApp"); })
      .method("openStories", [](Args) { qfCall("openInBrowserULT", {Value("storiesURL")}); });
  globalTable("dialogs").rawset(Value("main_menu"), declaration());
  Table& blueprints = globalTable("blueprints");
  for (const MenuButton& b : kRound) blueprints.rawset(Value(b.blueprint), roundButton(b));
  blueprints.rawset(Value("button_facebookLike"),
                    plainButton("button_facebookLike", -640, 640, "fb_like", 1));
  blueprints.rawset(Value("button_qfhbApp"),
                    plainButton("button_qfhbApp", 640, 640, "qfhb_app", 1.5));
  blueprints.rawset(Value("button_stories"), storiesButton());
}

}  // namespace lo
