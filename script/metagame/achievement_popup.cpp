// AchievementsPopup, the dialog "achievement_popup": one achievement's title, text and, for one
// counted in more than one step, its progress with a bar. The book opens it over a trophy; the
// achievement manager opens it as the notice of a won achievement.
#include <algorithm>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/screen.h"
#include "script/metagame/metagame_parts.h"
#include "script/metagame/register.h"
#include "script/ui/front_end/front_end.h"

namespace lo {

namespace {

using namespace front_end;

// The smallest fill equals the two 22-unit end borders that bar() declares, so the fill does not
// get narrower than its own ends.
constexpr double kBarWidth = 600, kBarMin = 44;

std::string image(const char* name) {
  return std::string("images/gui/dialog_achievement/") + name;
}

// Extra fields are written after the shared ones, so a caller can replace a default as well as add
// a field.
Value label(const char* name, double y, const char* setup, double size, DeclFields extra = {}) {
  Value d = decl({{"class", "Label"},
                  {"name", name},
                  {"y", y},
                  {"setup", setup},
                  {"textSize", size},
                  {"align", "center"}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

Value bar(const char* name, const char* img, DeclFields extra) {
  Value d = decl({{"class", "BorderSprite"},
                  {"name", name},
                  {"image", img},
                  {"borderLeft", 22},
                  {"borderRight", 22},
                  {"y", 60}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

// Built once at installation, with x taken from the screen width of that moment. The fill is
// anchored at its left end at x -300, half of 600, so it starts flush with the back bar and grows
// to the right. It is declared without a width, which setup supplies.
Value popupDeclaration() {
  return withChildren(
      decl({{"class", "AchievementsPopup"},
            {"name", "achievementPopup"},
            {"anchor", "center"},
            {"doDarkenBackground", false},
            {"closeOnClickOutside", true},
            {"width", 1061},
            {"height", 313},
            {"x", screen().unitWidth / 2},
            {"y", 1300}}),
      {decl({{"class", "Sprite"}, {"name", "background"}, {"image", image("dialog")}}),
       decl({{"class", "Sprite"}, {"name", "line"}, {"image", image("dialog_line")}, {"y", -45}}),
       label("header", -80, "txt_title_straight_no_outline", 45),
       label("description", -5, "txt", 35,
             {{"color0", 0}, {"maxWidth", 960}, {"lineHeight", 45}, {"wrapStyle", "word"}}),
       label("progress", 95, "txt_number_small", 28,
             {{"color0", 0}, {"maxWidth", 600}, {"wrapStyle", "word"}}),
       bar("progressBarBack", "images/game_scene/progressbar_fix", {{"width", kBarWidth}}),
       bar("progressBar", "images/game_scene/progressbar_fix_fill",
           {{"anchor", "left"}, {"x", -kBarWidth / 2}})});
}

std::string numberString(double n) {
  return toText(qfCall("toNumberString", {Value(n)}));
}

// Fills the dialog from a trophy: its achievement field holds the record, its selected field the
// mark to hide again on closing, if there is one. It writes to the label and bar fields that init
// stores, so init has to come first. Missing numbers count as 0 of 1, which shows no progress at
// all.
void setup(Dialog& d, Args a) {
  Value me = self(d), trophy = arg(a, 0), rec = trophy["achievement"];
  double cur = rec["currentProgress"].asNumber(0), target = rec["targetProgress"].asNumber(1);
  put(me["header"], "text", rec["title"]);
  put(me["description"], "text", rec["description"]);
  put(me["progress"], "text", numberString(cur) + "/" + numberString(target));
  // With 3 of 10 the width is 600 / 10 * 3 = 180; 1 of 50 gives 12 and is raised to 44; progress
  // beyond the target stays at 600.
  put(me["progressBar"], "width", std::clamp(kBarWidth / target * cur, kBarMin, kBarWidth));
  put(me, "selected", trophy["selected"]);
  bool steps = target != 1;
  put(me["progressBarBack"], "visible", steps);
  put(me["progress"], "visible", steps);
  // The minimum width would draw a 44-unit fill even at zero progress, so the fill is hidden then.
  put(me["progressBar"], "visible", steps && cur != 0);
}

}  // namespace

void installAchievementPopup() {
  scriptClass("AchievementsPopup", "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        d.visible = false;
                        lookUp(self(d), {{"header", "header"},
                                         {"description", "description"},
                                         {"progress", "progress"},
                                         {"progressBar", "progressBar"},
                                         {"progressBarBack", "progressBarBack"}});
                      })
      .method<Dialog>("setup", setup)
      .method<Dialog>("onShow", [](Dialog& d, Args) { metagame::popIn(d); })
      .method<Dialog>("onHide", [](Dialog& d, Args) {
        // The mark was switched on when the trophy was clicked. A popup set up without one has nil
        // here and leaves nothing to hide.
        Value selected = self(d)["selected"];
        if (!selected.isNil()) put(selected, "visible", false);
      });
  // The key is the name by which createDialog is asked for this dialog.
  globalTable("dialogs").rawset(Value("achievement_popup"), popupDeclaration());
}

}  // namespace lo
