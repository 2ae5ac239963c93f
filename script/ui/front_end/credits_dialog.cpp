// CreditsDialog: the credits "credits", a roll of headings and names over a darkened backdrop
// with confetti and dancing figures. The roll waits startDelay, scrolls the credits list
// (content ui/credits: a list of {heading = text id, names = {...}}), waits endDelay after its last
// line and closes; the close button closes it at once.
#include <algorithm>
#include <string>

#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "platform/level/level.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/register.h"

namespace lo {

namespace {

using namespace front_end;

// The same name ties together the declaration, the registered class and the close button's
// handler.
const char* const kClass = "CreditsDialog";
// Units of the roll per millisecond once it moves.
constexpr double kRollSpeed = 0.08;

// The meaning of picture depends on cls: for SpriteExt it names an animation in the flamingo
// folder, for other classes it is a full image path.
Value figure(const char* name, const char* cls, double x, double y, double scale,
             const char* picture) {
  Value d = decl(
      {{"class", cls}, {"name", name}, {"x", x}, {"y", y}, {"scale", scale}, {"anchor", "center"}});
  // Wrapping cls in a string compares the text; two char pointers would be compared by address.
  if (std::string(cls) == "SpriteExt") {
    d.asTable()->rawset(Value("animationFolder"), Value("images/characters/flamingo/"));
    d.asTable()->rawset(Value("animation"), Value(picture));
    d.asTable()->rawset(Value("defaultCycles"), Value(-1));
    d.asTable()->rawset(Value("frameTime"), Value(150));
  } else {
    d.asTable()->rawset(Value("image"), Value(picture));
  }
  return d;
}

// Evaluated once, when the dialog is registered, so h is the screen height at that moment. Widths
// and the roll's height are set again in layout.
Value declaration() {
  double h = unitHeight();
  // The figures sit at fixed depths in the same content node as the lines and scroll along with
  // them. At 0.08 units per ms the one at y 1440 reaches the roll's origin after 18000 ms of
  // movement, 20 seconds into the dialog with the start delay. Their depths don't follow the
  // length of the list, so a short roll can stop before the deepest ones come up.
  Value content =
      withChildren(decl({{"class", "GameNode"}, {"name", "content"}}),
                   {decl({{"class", "Sprite"},
                          {"name", "credits_logo"},
                          {"x", 335},
                          {"y", 0},
                          {"scale", 0.9},
                          {"image", "images/gui/screen_start/crv_logo"}}),
                    figure("danceCarlton", "SpriteExt", 325, 1440, 1.2, "carltondance"),
                    figure("peek", "Sprite", -30.29, 3400, 1.2, "images/characters/flamingo/peek"),
                    figure("bounce", "SpriteExt", 1006, 12000, 1.2, "bounce"),
                    figure("danceA", "SpriteExt", 1005.58, 6000, 1, "dance_a"),
                    figure("danceB", "SpriteExt", -340.14, 9000, 1.2, "dance_b"),
                    decl({{"class", "Sprite"},
                          {"name", "studio_badge"},
                          {"x", 335},
                          {"y", 0},
                          {"scale", 0.8},
                          {"image", "images/gui/dialog_credits/studio_badge"}})});
  // The delays, spacings, fonts and text setups are plain fields of the dialog. buildRoll and
  // onTick read them from there, so pacing and look can be tuned here without touching the code
  // below.
  return withChildren(
      decl({{"class", kClass},
            {"name", "credits"},
            {"modal", true},
            {"startDelay", 2000},
            {"endDelay", 2000},
            {"nameSpacing", 70},
            {"postHeadSpacing", 160},
            {"headFont", "fonts/corvella_headings"},
            {"nameFont", "fonts/corvella_content"},
            {"headerSetup", decl({{"textSize", 42},
                                  {"color0", 0xFFDB82},
                                  {"color1", 0x1B3778},
                                  {"lineHeight", 60}})},
            {"nameSetup", decl({{"textSize", 42}, {"color0", 0xFFFFFF}, {"color1", 0x043089}})}}),
      {decl({{"class", "BorderSprite"},
             {"name", "background"},
             {"anchor", "topLeft"},
             {"image", "images/gui/dialog_credits/bg_overlay"},
             {"borderLeft", 10},
             {"borderRight", 10},
             {"stretch", "outside"},
             {"height", h}}),
       decl({{"class", "ParticleEffect"},
             {"name", "confetti"},
             {"library", "particles/effects"},
             {"emitter", "confetti_rain"},
             {"play", true},
             {"loop", true},
             {"scale", 1.5}}),
       withChildren(decl({{"class", "Sprite"}, {"name", "credits_scroll_container"}}),
                    {withChildren(decl({{"class", "ScrollPanel"},
                                        {"name", "credits_roll"},
                                        {"width", 670},
                                        {"height", h},
                                        {"contentClipping", false},
                                        {"scrollLockY", true},
                                        {"scrollTickDistance", 20},
                                        {"outOfBoundsMultiplier", 0}}),
                                  {content})}),
       decl({{"class", "Button"},
             {"name", "button_close"},
             {"x", 0},
             {"y", 150},
             {"width", 120},
             {"height", 120},
             {"image", "images/gui/common_components/btn_x"},
             {"setup", "btn"},
             {"scale", global("isPhone").truthy() ? 1.5 : 1}}),
       decl({{"class", "Sprite"},
             {"name", "bottomFade"},
             {"anchor", "topLeft"},
             {"height", h},
             {"alpha", 0.6},
             {"image", "images/gui/dialog_credits/bottom_fadeout"}})});
}

// Lines are centred on x 335, half of the roll's width of 670. The setup's fields are copied over
// the label's own, so a setup could also override position or font.
void addLine(GameNode& content, const Value& setup, const Value& font, const std::string& text,
             double y) {
  Value line = decl({{"class", "Label"},
                     {"name", "credits_line"},
                     {"x", 335},
                     {"y", y},
                     {"anchor", "center"},
                     {"font", font},
                     {"text", text}});
  if (Table* s = setup.asTable())
    s->forEach([&](const Value& k, const Value& v) { line.asTable()->rawset(k, v); });
  invoke(Value(static_cast<Table*>(&content)), "addChild", line);
}

// The heading and name lines of the credits list under the logo; the roll's length.
double buildRoll(const Value& me) {
  GameNode* content = asNode(child(me, "content"));
  ContentResult list = doContent("ui/credits");
  // The lines start 400 below the logo. This is also the length returned when the list can't be
  // used, so the dialog still scrolls and closes by itself: 2000 + 400 / 0.08 + 2000 = 9000 ms.
  double y = 400;
  if (!content || !list.ok || list.values.empty() || !list.values[0].isTable()) return y;
  Table& sections = *list.values[0].asTable();
  // A section with two names, placed first, has its heading at 400 and its names at 560 and 630.
  // That leaves y at 700, and the closing gap makes it 860. Headings are text ids and are
  // translated; names are used as written.
  for (size_t i = 1; i <= sections.length(); ++i) {
    Value s = sections.rawget(Value(i));
    addLine(*content, me["headerSetup"], me["headFont"], getText(toText(s["heading"])), y);
    y += number(me, "postHeadSpacing");
    Value names = s["names"];
    // A section whose names are not a table keeps its heading and adds no lines.
    for (size_t n = 1; names.isTable() && n <= names.asTable()->length(); ++n) {
      addLine(*content, me["nameSetup"], me["nameFont"], toText(names[Value(n)]), y);
      y += number(me, "nameSpacing");
    }
    y += number(me, "postHeadSpacing");
  }
  return y;
}

// Runs on show and again on each layout request. Each value is computed afresh and not adjusted
// from the last one, so repeated calls don't add up.
void layout(Dialog& d, Args) {
  Value me = self(d);
  double w = unitWidth(), h = unitHeight();
  Level* level = currentLevel();
  // Only a dialog marked isFinal over a running level is lined up with the level's interface bar.
  // If any piece is missing, d.x is left as it is.
  if (me["isFinal"].truthy() && level && level->guiLayer)
    if (GameNode* bar = level->guiLayer->findChild("InGameUIDialog")) {
      d.x = bar->x;
      // At the widest supported ratio, with a tolerance of 0.01, the dialog moves left by half of
      // the width beyond 2962: a width of 3062 shifts it by 50.
      if (w / h >= screen().maxAspectRatio - 0.01) d.x -= (w - 2962) / 2;
    }
  Value roll = child(me, "credits_roll");
  put(roll, "scale", 1.4);
  put(roll, "height", h * 0.85);
  put(child(me, "background"), "width", w);
  put(child(me, "bottomFade"), "width", w);
  // The button is placed from the right edge, with an inset that depends on the aspect ratio.
  put(child(me, "button_close"), "x", w - lerpBasedOnAR(150, 240));
  put(child(me, "confetti"), "x", w / 2);
  put(child(me, "credits_scroll_container"), "x", w / 2);
}

// The position is worked out from the total elapsed time and not moved step by step, so uneven
// ticks don't change the pace. With a length of 860 the roll stands still until 2000 ms, reaches
// its end 10750 ms later at 12750, and the dialog closes at 14750.
void onTick(Dialog& d, Args a) {
  Value me = self(d);
  double t = number(me, "rollTime") + arg(a, 0).asNumber();
  put(me, "rollTime", t);
  // The lower bound of 0 holds the roll at its start during startDelay; a negative value would
  // push the content down.
  double moving = std::max(0.0, t - number(me, "startDelay"));
  double length = number(me, "rollLength");
  // Capping at the length stops the roll at its last line while the time goes on and measures the
  // end delay.
  double offset = std::min(moving * kRollSpeed, length);
  put(child(me, "content"), "y", -offset);
  if (offset >= length && moving - length / kRollSpeed >= number(me, "endDelay")) closeDialog(d);
}

}  // namespace

void installCreditsDialog() {
  scriptClass(kClass, "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        Value me = self(d);
                        // The lines are built before the first tick, because onTick takes the
                        // distance and the moment of closing from rollLength.
                        put(me, "rollLength", buildRoll(me));
                        put(me, "rollTime", 0);
                        onClick(child(me, "button_close"), kClass, "close");
                      })
      .method<Dialog>("onShow", layout)
      .method<Dialog>("layout", layout)
      .method<Dialog>("onTick", onTick);
  // The declaration is only data at this point; the lines are added to a dialog's own content node
  // in init.
  globalTable("dialogs").rawset(Value("credits"), declaration());
}

}  // namespace lo
