// The online back end's notices: RestLayerConnectionStatus, a cloud icon that rises, turns in
// steps while the back end is busy and sinks away (darkening the screen when shown modally);
// RestLayerConnectionFailDialog, a failure notice shown at most once until reset; and, in
// development builds only, the panel RestLayerDebugDialog that drives both by hand.
#include <cmath>
#include <string>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/main_loop.h"
#include "platform/core/node_builder.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/register.h"
#include "script/ui/front_end/rest_layer.h"

namespace lo {

namespace {

using namespace front_end;

// Describes each notice as a table, registers the script classes that drive it, then builds the
// nodes under a parent. Both notices publish themselves as globals in setup, and the frame ticker
// and the panel's buttons find them there by name. On the status notice, show and hide set
// animationState and restart the timer, while onTick does the moving and carries state 1 to 2 and
// 3 to 0. setup must come first, because onTick reads the children and positions it stores.
constexpr int kRotationSteps = 12;
// kDrop exceeds the 148 units between the icon's resting place and the bottom edge, so the icon
// starts out of sight: h - 148 + 200 = h + 52.
constexpr double kTargetAlpha = 0.75, kDrop = 200;

// Background spans the screen at alpha 0, so it can be visible under a notice that is not modal
// without darkening anything.
Value statusBlueprint() {
  double w = unitWidth(), h = unitHeight();
  return withChildren(decl({{"class", "RestLayerConnectionStatus"}, {"modal", false}}),
                      {decl({{"class", "Sprite"},
                             {"name", "Background"},
                             {"image", "images/gui/hud/black"},
                             {"alpha", 0},
                             {"anchor", "topLeft"},
                             {"width", w},
                             {"height", h}}),
                       decl({{"class", "Sprite"},
                             {"name", "ConnectionNotification"},
                             {"image", "images/gui/screen_start/icon_cloudsave_progress"},
                             {"anchor", "center"},
                             {"x", w / 2},
                             {"y", h - 148}})});
}

Value textButton(const char* name, double y, const char* label, DeclFields text) {
  Value l = decl({{"class", "Label"}, {"name", label}, {"setup", "txt_button"}});
  for (const auto& [k, v] : text) l.asTable()->rawset(k, v);
  return withChildren(decl({{"class", "Button"},
                            {"name", name},
                            {"y", y},
                            {"width", 400},
                            {"height", 110},
                            {"image", "images/gui/btn"},
                            {"setup", "btn"},
                            {"visible", true}}),
                      {l});
}

Value failBlueprint() {
  return withChildren(decl({{"class", "RestLayerConnectionFailDialog"},
                            {"image", "images/gui/crvdialog/dialog_slice"},
                            {"border", 52},
                            {"width", 800},
                            {"height", 600},
                            {"anchor", "top"},
                            {"x", 1024},
                            {"y", 150}}),
                      {decl({{"class", "Label"},
                             {"name", "header_txt"},
                             {"y", 70},
                             {"setup", "outline"},
                             {"textSize", 65},
                             {"textId", "CONNECTION_FAIL_DIALOG_TITLE"}}),
                       decl({{"class", "Label"},
                             {"name", "desc_txt"},
                             {"y", 250},
                             {"maxWidth", 750},
                             {"wrapStyle", "word"},
                             {"setup", "outline"},
                             {"textSize", 35},
                             {"textId", "CONNECTION_FAIL_DIALOG_DESC"}}),
                       textButton("button_continue", 500, "txt_continue",
                                  {{"textId", "CONNECTION_FAIL_DIALOG_BUTTON_CONTINUE"}})});
}

// One button of the developer panel: name is its node, label its caption, instance the global that
// holds the notice and op the method to call on it.
struct DebugButton {
  const char* name;
  const char* label;
  const char* instance;
  const char* op;
};

// The panel's blueprint and its setup both loop over this table, so a new row gets its button and
// its handler together. instance must match a name passed to setGlobal in a setup, and op a
// registered method.
const DebugButton kDebugButtons[] = {
    {"button_show", "show", "RestLayerConnectionStatusInstance", "show"},
    {"button_hide", "hide", "RestLayerConnectionStatusInstance", "hide"},
    {"button_faildiag", "faildialog", "RestLayerConnectionFailDialogInstance", "show"},
    {"button_faildiag_hide", "hide faildialog", "RestLayerConnectionFailDialogInstance", "hide"},
    {"button_faildiag_reset", "reset faildialog", "RestLayerConnectionFailDialogInstance", "reset"},
};

Value debugBlueprint() {
  Value d = withChildren(decl({{"class", "RestLayerDebugDialog"},
                               {"image", "images/gui/crvdialog/dialog_slice"},
                               {"border", 52},
                               {"width", 600},
                               {"height", 800},
                               {"anchor", "top"},
                               {"x", unitWidth() - 350},
                               {"y", 50}}),
                         {decl({{"class", "Label"},
                                {"name", "header_txt"},
                                {"text", "Rest Layer"},
                                {"setup", "outline"},
                                {"textSize", 65},
                                {"y", 70}})});
  // The buttons are 110 high and sit at y 200, 320, 440, 560 and 680. A sixth would land at 800,
  // the panel's full height, so the panel would have to grow.
  double y = 200;
  for (const DebugButton& b : kDebugButtons) {
    d["children"].asTable()->push(textButton(b.name, y, "txt_continue", {{"text", b.label}}));
    y += 120;
  }
  return d;
}

// Must run once per instance: it takes the icon's y as the target and then lowers the icon, so a
// second run would take the lowered place as the target.
void statusSetup(Dialog& d, Args) {
  Value me = self(d);
  Value icon = child(me, "ConnectionNotification"), back = child(me, "Background");
  put(me, "loadIndicator", icon);
  put(me, "background", back);
  put(back, "visible", false);
  double target = number(icon, "y");
  put(me, "targetY", target);
  put(icon, "y", target + kDrop);
  put(me, "sourceY", target + kDrop);
  put(me, "vectorY", -kDrop);
  put(me, "targetAlpha", kTargetAlpha);
  setGlobal("RestLayerConnectionStatusInstance", me);
}

void statusShow(Dialog& d, Args a) {
  Value me = self(d);
  put(me, "animationState", 1);
  put(me, "timer", 0);
  d.visible = true;
  put(me["background"], "visible", true);
  // The argument has to be a literal true. The flag stays set until the sinking ends, so that the
  // backdrop can still fade out on the way down.
  if (arg(a, 0) == Value(true)) put(me, "modal", true);
}

// States: 0 idle, 1 rising, 2 turning, 3 sinking. The argument is the time passed since the last
// call, in the unit of animationSpeed and animationCycleDuration.
void statusTick(Dialog& d, Args a) {
  Value me = self(d);
  int state = int(number(me, "animationState"));
  if (state == 0) return;
  double timer = number(me, "timer") + arg(a, 0).asNumber();
  put(me, "timer", timer);
  Value icon = me["loadIndicator"], back = me["background"];
  bool modal = me["modal"].truthy();
  double source = number(me, "sourceY"), target = number(me, "targetY"),
         vector = number(me, "vectorY");
  double alpha = number(me, "targetAlpha");
  if (state == 2) {
    // Whole cycles passed, wrapped to 0 to 11. With a cycle of 100, a timer of 250 gives step 2
    // and a rotation of 60, and a timer of 1250 gives 12, which wraps to 0.
    double step =
        std::fmod(std::floor(timer / number(me, "animationCycleDuration")), kRotationSteps);
    put(icon, "rotation", number(me, "rotationFraction") * step);
    return;
  }
  // animationSpeed is a duration, so a larger value moves slower. At 400, a timer of 100 gives f =
  // 0.25: a rising icon is 50 units above its source and a modal backdrop has alpha 0.25 * 0.75 =
  // 0.1875.
  double f = timer / number(me, "animationSpeed");
  bool rising = state == 1;
  if (f <= 1) {
    put(icon, "y", rising ? source + f * vector : target - f * vector);
    if (modal) put(back, "alpha", rising ? f * alpha : alpha - f * alpha);
    return;
  }
  // The last frame may overshoot, such as 410 of 400, so the end values are set outright. The
  // timer restarts to make the turning begin at step 0.
  put(me, "timer", 0);
  if (rising) {
    put(icon, "y", target);
    if (modal) put(back, "alpha", alpha);
    put(me, "animationState", 2);
    return;
  }
  // Sinking is over. Clearing modal here keeps a later plain show from darkening the screen.
  put(icon, "y", source);
  put(me, "animationState", 0);
  put(back, "alpha", 0);
  put(back, "visible", false);
  put(me, "modal", false);
  d.visible = false;
}

// The handler looks the global up at the click, so the notice need not exist when the panel is
// wired. It owns copies of both strings because it outlives this call.
Value callInstance(const char* global, const char* op) {
  std::string g = global;
  Value o(op);
  return fn([g, o](Args) -> Values { return invoke(::lo::global(g), o); }, op);
}

}  // namespace

void installRestLayerDialogs() {
  scriptClass("RestLayerConnectionStatus", "Dialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args a) {
                        Value me = self(d), desc = arg(a, 0);
                        put(me, "animationSpeed", number(desc, "animationSpeed", 400));
                        put(me, "animationCycleDuration",
                            number(desc, "animationCycleDuration", 100));
                        put(me, "rotationSteps", kRotationSteps);
                        // 360 / 12 = 30 degrees a step. statusTick reads this field but wraps with
                        // the constant, so a new step count belongs in kRotationSteps.
                        put(me, "rotationFraction", 360.0 / kRotationSteps);
                        put(me, "animationState", 0);
                        put(me, "timer", 0);
                      })
      .method<Dialog>("setup", statusSetup)
      .method<Dialog>("show", statusShow)
      .method<Dialog>("hide",
                      [](Dialog& d, Args) {
                        // This starts the sinking; the node stays visible until statusTick
                        // finishes it.
                        put(self(d), "animationState", 3);
                        put(self(d), "timer", 0);
                      })
      .method<Dialog>("onTick", statusTick);
  scriptClass("RestLayerConnectionFailDialog", "BorderSprite")
      .method<GameNode>("setup",
                        [](GameNode& n, Args) {
                          Value me = self(n);
                          setGlobal("RestLayerConnectionFailDialogInstance", me);
                          put(me, "button_continue", child(me, "button_continue"));
                          put(me, "seenBefore", false);
                          onClick(me["button_continue"], "RestLayerConnectionFailDialog", "hide");
                        })
      .method<GameNode>("show",
                        [](GameNode& n, Args) {
                          Value me = self(n);
                          // The first show sets the mark and hide leaves it, so later shows
                          // display nothing until reset clears it.
                          if (!me["seenBefore"].truthy()) n.visible = true;
                          put(me, "seenBefore", true);
                        })
      .method<GameNode>("hide", [](GameNode& n, Args) { n.visible = false; })
      .method<GameNode>("reset", [](GameNode& n, Args) { put(self(n), "seenBefore", false); });
  scriptClass("RestLayerDebugDialog", "BorderSprite")
      .method("init", [](Args) {})
      .method<GameNode>("setup", [](GameNode& n, Args) {
        for (const DebugButton& b : kDebugButtons)
          put(child(self(n), b.name), "onClick", callInstance(b.instance, b.op));
      });
  Table& blueprints = globalTable("blueprints");
  blueprints.rawset(Value("RestLayerConnectionStatus"), statusBlueprint());
  blueprints.rawset(Value("RestLayerConnectionFailDialog"), failBlueprint());
  // The developer panel exists in development builds only.
  if (global("isDevelopment").truthy())
    blueprints.rawset(Value("RestLayerDebugDialog"), debugBlueprint());
}

void buildRestLayerNotices(GameNode& parent) {
  for (const char* id :
       {"RestLayerConnectionStatus", "RestLayerConnectionFailDialog", "RestLayerDebugDialog"}) {
    Ref<GameNode> n = buildNode(::lo::declaration("blueprints", id));
    // The developer panel has no blueprint outside development builds and is skipped here.
    if (!n) continue;
    parent.addChild(n);
    invoke(Value(n), "setup");
    if (std::string(id) == "RestLayerConnectionFailDialog") n->visible = false;
  }
  if (auto* status = dynamic_cast<Dialog*>(global("RestLayerConnectionStatusInstance").asTable())) {
    status->visible = false;
    mainLoop().addTicker("restLayerStatus", [](double dt) {
      // Looked up on each frame and tested for deletion, so a destroyed notice is not ticked.
      Value s = global("RestLayerConnectionStatusInstance");
      GameNode* n = asNode(s);
      if (n && !n->deleted) invoke(s, "onTick", dt);
    });
  }
}

}  // namespace lo
