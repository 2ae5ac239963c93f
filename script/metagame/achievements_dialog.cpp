// AchievementsDialog, the dialog "achievements": the eighteen trophies on three pages of an open
// book of two halves in a scroller, with a tab per page. Whether the screen is narrow is decided
// when the module is installed: a narrow book is scaled to the screen and scrolls between its
// halves, also by arrows; a wider one stays unscaled at a fixed offset.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/math_ops.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/node_builder.h"
#include "platform/core/screen.h"
#include "platform/core/widgets.h"
#include "script/metagame/register.h"
#include "script/ui/front_end/front_end.h"

namespace lo {

namespace {

using namespace front_end;

const char* const kClass = "AchievementsDialog";
const char* const kFolder = "images/gui/dialog_achievement/";
const char* const kCommon = "images/gui/common_components/";
// kHalf is the width of one half of the book, so the whole content is 3600 wide. The two ratios
// are screen width over height: below the first the book counts as narrow, and the second is the
// ratio at which a wide book gets its base offset in onShow.
constexpr double kHalf = 1800, kNarrowBelow = 1.5228426395939088, kWideFrom = 1.8072289156626506;
// The counts must agree with the table below: 3 pages of 6 make 18, and each number from 1 to 18
// stands in it once. A number missing there would get no node and be passed over by init.
constexpr int kPages = 3, kPerPage = 6, kAchievements = 18;
// Trophy numbers in the order each page lists them.
const int kPageTrophies[kPages][kPerPage] = {
    {2, 14, 16, 1, 15, 18}, {8, 9, 17, 13, 3, 4}, {12, 6, 7, 10, 11, 5}};
// Where a page's six trophies stand: three on each half of the book.
const double kTrophyX[kPerPage] = {450, 900, 1350, 2250, 2700, 3150};
// The right half repeats the left one shifted by 1800, for example 450 and 2250, with the middle
// trophy of each half set 200 lower.
const double kTrophyY[kPerPage] = {650, 850, 650, 650, 850, 650};
// Added to the trophy's y, so captions stand at 910, or at 1110 under the lower trophies.
constexpr double kCaptionBelow = 260;

// Set at installation, before a dialog of this class can exist; initArrows, layout, onShow and
// onTick all branch on it and have to agree.
bool gNarrow = true;

std::string img(const std::string& name) {
  return kFolder + name;
}

// The same id names the trophy's node, its picture files and its record in the achievement
// manager, and with a suffix its caption and mark.
std::string id(int n) {
  return "ACHIEVEMENT_" + std::to_string(n);
}

// For page 2 this gives achievement_page2_tab, with _active added while that page is open.
std::string tabImage(int k, bool open) {
  return img("achievement_page" + std::to_string(k) + "_tab" + (open ? "_active" : ""));
}

// The first tab is declared in its open look, as showPage(1) leaves it. Tabs stand at y 600, 900
// and 1200 near the right edge of the book, at x 3540. Their names begin with "page" and the
// digit, which the onTabClick handler reads back.
Value tab(int k) {
  std::string n = "page" + std::to_string(k);
  return withChildren(decl({{"class", "Button"},
                            {"name", Value(n + "tab")},
                            {"image", tabImage(k, k == 1)},
                            {"clickSound", "sound/crv4/achievements/flip_page"},
                            {"x", 2 * kHalf - 60},
                            {"y", 300 + 300 * k}}),
                      {decl({{"class", "Label"},
                             {"name", Value(n + "tabLabel")},
                             {"setup", "txt_number_large"},
                             {"rotation", -95},
                             {"color0", 0},
                             {"outline", false},
                             {"textSize", k == 1 ? 70 : 50}}),
                       decl({{"class", "ParticleEffect"},
                             {"name", Value(n + "NewAchievement")},
                             {"library", "particles/effectsUI"},
                             {"emitter", "buttonSheen"},
                             {"loop", true}})});
}

// A page: its trophies, each with its caption (shown once achieved) and its selection mark.
Value page(int k) {
  // Starts with an empty child list that the loop fills. The three nodes of a trophy are siblings
  // under the page, so they share the page's visibility and are found by name later; the trophy
  // node itself is empty until initAchievementPicture adds its picture.
  Value p = withChildren(decl({{"class", "GameNode"}, {"name", "page" + std::to_string(k)}}), {});
  Table* list = p["children"].asTable();
  for (int i = 0; i < kPerPage; ++i) {
    std::string a = id(kPageTrophies[k - 1][i]);
    double x = kTrophyX[i], y = kTrophyY[i];
    list->push(decl({{"class", "GameNode"}, {"name", Value(a)}, {"x", x}, {"y", y}}));
    list->push(decl({{"class", "Label"},
                     {"name", Value(a + "_LABEL")},
                     {"textId", Value(a + "_TITLE")},
                     {"setup", "txt"},
                     {"textSize", 40},
                     {"color0", 0},
                     {"align", "center"},
                     {"visible", false},
                     {"x", x},
                     {"y", y + kCaptionBelow}}));
    list->push(decl({{"class", "Sprite"},
                     {"name", Value(a + "_SELECT")},
                     {"anchor", "center"},
                     {"visible", false},
                     {"x", x},
                     {"y", y}}));
  }
  return p;
}

Value bookDeclaration() {
  // The backgrounds, tabs and pages belong to the scroller and move with it. The exit and game
  // service buttons are components of the dialog itself and keep their place on the screen.
  Value scroller = withChildren(decl({{"class", "ScrollPanel"},
                                      {"name", "scroller"},
                                      {"contentClipping", false},
                                      {"scrollLockX", true},
                                      {"scrollTickDistance", 70},
                                      {"outOfBoundsMultiplier", 0}}),
                                {decl({{"class", "Sprite"},
                                       {"name", "achievement_bg1"},
                                       {"image", img("achievement_bg1")},
                                       {"anchor", "topLeft"},
                                       {"x", 0}}),
                                 decl({{"class", "Sprite"},
                                       {"name", "achievement_bg2"},
                                       {"image", img("achievement_bg2")},
                                       {"anchor", "topLeft"},
                                       {"x", kHalf}}),
                                 tab(1), tab(2), tab(3), page(1), page(2), page(3)});
  // Both service buttons get the same position in the lower left; onShow decides by platform which
  // is visible.
  auto services = [](const char* name, const char* image) {
    return decl({{"class", "Button"},
                 {"name", name},
                 {"image", img(image)},
                 {"setup", "btn"},
                 {"scale", 1.25},
                 {"x", 140},
                 {"y", screen().unitHeight - 140}});
  };
  Value exit = withChildren(decl({{"class", "Button"},
                                  {"name", "exit"},
                                  {"image", std::string(kCommon) + "btn_round_purple"},
                                  {"clickSound", "sound/UI/dialog_hide"},
                                  {"setup", "btn"},
                                  {"x", 140},
                                  {"y", 140}}),
                            {decl({{"class", "Sprite"},
                                   {"image", std::string(kCommon) + "back_icon_purple"},
                                   {"anchor", "center"}})});
  return decl(
      {{"class", kClass},
       {"doDarkenBackground", true},
       {"modal", true},
       {"doShowAnimation", false},
       {"doHideAnimation", false},
       {"components",
        children({scroller, exit, services("open_achievements_gamecenter", "button_gamecenter"),
                  services("open_achievements_playgames", "button_googleplay")})}});
}

Value scrollArea(const Value& me) {
  // Gives nil instead of indexing a scroller that was not found.
  return me["scroller"].isTable() ? me["scroller"]["scrollArea"] : Value();
}

// ---- Pages and trophies ----

void showPage(const Value& me, int k) {
  // Exactly one page is visible for k from 1 to 3. The tabs are redrawn in the same pass, so
  // picture and label size cannot disagree with the open page. It works on the fields that init
  // stores, not on a search by name.
  for (int j = 1; j <= kPages; ++j) {
    std::string n = "page" + std::to_string(j);
    put(me[Value(n)], "visible", j == k);
    put(me[Value(n + "tab")], "image", tabImage(j, j == k));
    put(me[Value(n + "tabLabel")], "textSize", j == k ? 70 : 50);
  }
  put(me, "curPage", k);
}

Value trophyOf(const Value& me, int n) {
  return child(me, id(n).c_str());
}

// Counts the trophies of a list of numbers whose record passes the test. A value that is no list
// gives 0, and a number without a node is skipped. The record kept on the trophy by
// initAchievementPicture is preferred; the manager is asked only if there is none.
template <class F>
int countTrophies(const Value& me, const Value& numbers, F test) {
  int count = 0;
  Table* list = numbers.asTable();
  for (size_t i = 1; list && i <= list->length(); ++i) {
    Value trophy = trophyOf(me, int(list->rawget(Value(double(i))).asNumber()));
    if (trophy.isNil()) continue;
    Value rec = trophy["achievement"];
    if (rec.isNil())
      rec = first(invoke(global("player")["achievementManager"], "getAchievement", trophy["name"]));
    if (test(rec)) ++count;
  }
  return count;
}

Value pageNumbers(int k) {
  auto l = Table::make();
  for (int n : kPageTrophies[k - 1]) l->push(Value(n));
  return Value(l);
}

void burst(const Value& node) {
  // A value that is no node is ignored, so a trophy part that is missing just goes without its
  // particles.
  if (GameNode* n = asNode(node)) {
    Ref<ParticleEffect> e = addParticleEffect(*n, "particles/effectsUI", "trophyUnlock", 0, true);
    e->scaleX = e->scaleY = 1.5;
  }
}

void onTrophyClick(const Value& me, const Value& button) {
  GameNode* b = asNode(button);
  // The click arrives with the button, which initAchievementPicture placed inside the trophy node;
  // the parent therefore carries the id, the record and the mark.
  Value trophy = b && b->parent() ? Value(static_cast<Table*>(b->parent())) : Value();
  std::string a = toText(trophy["name"]);
  qfCall("trackEvent", {Value("achievement_read"), Value("&achievement_name=" + a)});
  Value popup = first(sceneCall("createDialog", {Value("achievement_popup")}));
  Value mark = child(me, (a + "_SELECT").c_str());
  if (!mark.isNil()) {
    // The mark was declared without a picture, so it gets one here at the first click. It must be
    // stored on the trophy before the popup's setup runs, since setup copies it and the popup's
    // onHide uses that copy to hide the mark again.
    put(mark, "image", img(a + "_select"));
    put(mark, "visible", true);
    put(trophy, "selected", mark);
  }
  if (popup.isNil()) return;
  invoke(popup, "setup", trophy);
  sceneCall("openDialog", {popup});
}

// Plays the change from locked to won. k is the place of this trophy among the new unlocks of the
// whole book, and each one starts 500 ms after the one before: the first at 500 ms, the third at
// 1500 ms.
void unlockAnimation(const Value& trophy, const std::string& a, int k) {
  double start = k * 500.0;
  Value rec = trophy["achievement"];
  // An animation step hands over the node it runs on, here the button. The picture is exchanged
  // between the two scalings, so the locked one goes from scale 2 to 1.3 and the won one from 1.3
  // to 1.
  Value reveal = fn(
      [a](Args c) {
        Value button = arg(c, 0);
        burst(button);
        put(button, "image", img(a));
        qfCall("playSound", {Value("sound/gameplay/achievement_unlocked")});
      },
      "trophyUnlocked");
  // The record is marked as seen by the last step only, so until the animation has run through,
  // the achievement still counts as unseen.
  Value seen = fn([rec](Args) { invoke(rec, "setSeenUnlockAnimation"); }, "trophySeen");
  animateSteps(
      asNode(trophy["button"]),
      {decl({{"delay", start + 100}, {"scale", 1.3}, {"duration", 250}, {"ease", "easeIn"}}),
       decl({{"call", reveal}}), decl({{"scale", 1}, {"duration", 250}, {"ease", "easeOut"}}),
       decl({{"call", seen}})});
  animateSteps(
      asNode(trophy["bg"]),
      {decl({{"delay", start}, {"call", fn([](Args c) { burst(arg(c, 0)); }, "trophyBurst")}})});
  // Runs in time with the button: hidden while it grows, the caption appears at scale 1.3 at start
  // + 350 ms, when the picture changes, and shrinks to 1.
  if (GameNode* caption = asNode(trophy["label"]))
    animateSteps(
        caption,
        {decl({{"delay", start + 100}, {"scale", 1.3}, {"duration", 250}, {"ease", "easeIn"}}),
         decl({{"visible", true}}), decl({{"scale", 1}, {"duration", 250}, {"ease", "easeOut"}})});
}

// Gives an empty trophy node its parts and its state. It begins locked at scale 2; a record not
// achieved leaves it so, an achieved one that was seen shows the won picture at once, and an
// unseen one is left to unlockAnimation. Both ways to the won state end at scale 1 with the
// caption visible.
void initAchievementPicture(const Value& me, const Value& trophy) {
  GameNode* t = asNode(trophy);
  if (!t) return;
  std::string a = t->name;
  // This sprite has no picture of its own; it is the place where unlockAnimation lets its first
  // burst appear.
  Ref<GameNode> bg = buildNode(decl({{"class", "Sprite"}, {"name", "bg"}}).asTable());
  Ref<GameNode> button = buildNode(decl({{"class", "Button"},
                                         {"name", "button"},
                                         {"setup", "ach_btn"},
                                         {"scale", 2},
                                         {"image", img(a + "_locked")}})
                                       .asTable());
  t->addChild(bg);
  t->addChild(button);
  // The parts are kept as fields of the trophy because unlockAnimation, countTrophies and the
  // popup read them from there.
  put(trophy, "bg", Value(bg));
  put(trophy, "button", Value(button));
  Value rec = first(invoke(global("player")["achievementManager"], "getAchievement", a));
  put(trophy, "achievement", rec);
  Value caption = child(me, (a + "_LABEL").c_str());
  if (!caption.isNil()) put(trophy, "label", caption);
  Value mark = child(me, (a + "_SELECT").c_str());
  if (!mark.isNil()) put(trophy, "selected", mark);
  onClick(Value(button), kClass, "onTrophyClick");
  if (!rec["achieved"].truthy()) return;
  if (!rec["seenUnlockAnimation"].truthy()) {
    // Counts on across all pages in the order of trophy numbers. If 3 and 7 are new, they get 1
    // and 2 and start at 500 and 1000 ms, even though they lie on different pages.
    int k = int(number(me, "newUnlocks")) + 1;
    put(me, "newUnlocks", k);
    unlockAnimation(trophy, a, k);
    return;
  }
  put(Value(button), "image", img(a));
  put(Value(button), "scale", 1);
  if (!caption.isNil()) put(caption, "visible", true);
}

// ---- Placing the book ----

Value arrow(const char* name, bool mirrored, double x) {
  // One picture serves both directions. The right arrow is the mirrored one, and its glow has to
  // be mirrored with it.
  return withChildren(decl({{"class", "Button"},
                            {"name", name},
                            {"image", std::string(kCommon) + "btn_prevnext"},
                            {"flipHorizontal", mirrored},
                            {"scale", 1.2},
                            {"x", x},
                            {"y", unitHeight() / 2}}),
                      {decl({{"class", "Sprite"},
                             {"image", std::string(kCommon) + "btn_prevnext_glow"},
                             {"flipHorizontal", mirrored}})});
}

void initArrows(Dialog& d) {
  if (!gNarrow) return;
  Value me = self(d);
  double w = unitWidth();
  Ref<GameNode> right = buildNode(arrow("buttonRight", true, w - 120).asTable());
  Ref<GameNode> left = buildNode(arrow("buttonLeft", false, 120).asTable());
  // The book opens at its left half, where there is nothing further left to go to.
  left->visible = false;
  d.addChild(right);
  d.addChild(left);
  put(me, "buttonRight", Value(right));
  put(me, "buttonLeft", Value(left));
  onClick(Value(right), kClass, "glideRight");
  onClick(Value(left), kClass, "glideLeft");
}

// Only sets the goal; onTick does the moving. To the right the goal is the x at which the
// content's right edge meets the screen's: at a width of 2048 that is 2048 - 3600 = -1552.
void glide(const Value& me, bool right) {
  put(me, "targetX", right ? unitWidth() - 2 * kHalf : 0);
  put(me, "lerping", true);
  put(me["buttonRight"], "visible", !right);
  put(me["buttonLeft"], "visible", right);
}

void layout(Dialog& d, Args) {
  Value me = self(d), scroller = me["scroller"];
  double w = unitWidth(), h = unitHeight();
  put(scroller, "width", w);
  put(scroller, "height", h);
  // A wide book needs only the size of its scroller; the scales and the scroll width below are for
  // the narrow one.
  if (!gNarrow) return;
  put(scroller, "scaleX", w / 2048);
  put(scroller, "scaleY", h / 1536);
  // The scroll width is scaled like the content: 3600 on a screen 2048 wide, 1800 on one 1024
  // wide.
  put(scroller, "scrollAreaWidth", 2 * kHalf * (w / 2048));
  // A running glide aims at a goal computed from the former width, so it is dropped.
  put(me, "lerping", false);
}

void onShow(Dialog& d, Args a) {
  Value me = self(d);
  bool connected = qfCall("isGameServicesConnected").truthy();
  auto on = [](const char* name) { return global(name).truthy(); };
  put(me["gameCenterButton"], "visible",
      connected && (on("isAppleArcade") || on("isiOSAppStore") || on("isOSXAppStore")));
  put(me["playGamesButton"], "visible", connected && on("isPlayStore"));
  // The scroller must have its size and scale before its content is placed.
  layout(d, a);
  double w = unitWidth(), h = unitHeight();
  if (gNarrow) {
    // Begins slightly scrolled on smaller screens: a width of 2048 gives -302, and from 2350 on it
    // is 0.
    put(scrollArea(me), "x", std::min(0.0, w - 2350));
    return;
  }
  double m = qfCall("getMaxAspectRatio").asNumber(), r = w / h;
  // Runs in a straight line from -360 at the ratio kWideFrom to -100 at the largest ratio. A
  // screen between the narrow limit and kWideFrom continues the line below -360.
  put(scrollArea(me), "x", -360 + 260 * (r - kWideFrom) / (m - kWideFrom));
  // The wide book keeps the offset just set, so scrolling is switched off.
  put(me["scroller"], "enabled", false);
}

void onTick(Dialog& d, Args) {
  if (!gNarrow) return;
  Value me = self(d), area = scrollArea(me);
  // Each tick covers 8 percent of the distance left. From -302 towards -1552 the x goes to -402,
  // -494 and -579. A finger on the scroller ends the glide, so it does not pull against the
  // player.
  if (me["lerping"].truthy()) {
    if (me["scroller"]["isTouching"].truthy())
      put(me, "lerping", false);
    else
      put(area, "x", lerp(0.08, number(area, "x"), number(me, "targetX")));
  }
  // The arrows follow the actual position, so they are right after dragging by hand too. In the
  // example above they change places at the third tick, the first beyond -500.
  bool atLeft = number(area, "x") > -500;
  put(me["buttonRight"], "visible", atLeft);
  put(me["buttonLeft"], "visible", !atLeft);
}

void init(Dialog& d, Args) {
  Value me = self(d);
  lookUp(me, {{"scroller", "scroller"},
              {"exitButton", "exit"},
              {"gameCenterButton", "open_achievements_gamecenter"},
              {"playGamesButton", "open_achievements_playgames"}});
  // The book's declared parts scroll with the scroller's content.
  Value scroller = me["scroller"];
  if (GameNode* s = asNode(scroller)) {
    // Works on a copy of the list, since addComponent moves parts out of the children being walked
    // through. The scroll area itself stays where it is, as it is what receives them.
    std::vector<Ref<GameNode>> parts(s->children().begin(), s->children().end());
    for (const Ref<GameNode>& p : parts)
      if (p->name != "scrollArea") invoke(scroller, "addComponent", Value(p));
  }
  for (int k = 1; k <= kPages; ++k) {
    std::string n = "page" + std::to_string(k);
    // Stores page1, page1tab, page1tabLabel, page1NewAchievement and so on as fields. showPage and
    // the last loop of this method rely on them.
    for (const char* suffix : {"", "tab", "tabLabel", "NewAchievement"})
      put(me, (n + suffix).c_str(), child(me, (n + suffix).c_str()));
    onClick(me[Value(n + "tab")], kClass, "onTabClick");
  }
  showPage(me, 1);
  invoke(scroller, "createScrollNode", true);
  invoke(me, "initArrows");
  onClick(me["exitButton"], kClass, "close");
  // Must be zero before the pictures are set up, as each new unlock takes its place in the queue
  // from it.
  put(me, "newUnlocks", 0);
  for (int n = 1; n <= kAchievements; ++n) {
    Value trophy = trophyOf(me, n);
    if (!trophy.isNil()) invoke(me, "initAchievementPicture", trophy);
  }
  if (number(me, "newUnlocks") > 0) invoke(global("player"), "saveToDisk");
  for (int k = 1; k <= kPages; ++k) {
    std::string n = "page" + std::to_string(k);
    Value numbers = pageNumbers(k);
    // The unlock animations have only been queued, so their achievements still count as unseen
    // here and the sheen marks the tabs of pages where something new appears.
    put(me[Value(n + "NewAchievement")], "visible",
        first(invoke(me, "unseenAchievementFrom", numbers)));
    // A page with four won trophies reads "4 / 6".
    put(me[Value(n + "tabLabel")], "text",
        toText(first(invoke(me, "countAchievedFrom", numbers))) + " / " + std::to_string(kPerPage));
  }
}

}  // namespace

void installAchievementsDialog() {
  gNarrow = screen().unitWidth / screen().unitHeight < kNarrowBelow;
  // The look that initAchievementPicture names for its buttons; it has to be registered before a
  // dialog is built.
  globalTable("setups").rawset(Value("ach_btn"), decl({{"feedback", "particles/feedback"},
                                                       {"clickSound", "sound/UI/button"},
                                                       {"highlightAlpha", 0.1},
                                                       {"hasHighlightFrame", false},
                                                       {"hitTestAlpha", true},
                                                       {"hasPressedDownFrame", false},
                                                       {"anchor", "center"}}));
  scriptClass(kClass, "TorDialog")
      .method<Dialog>("init", init)
      .method<Dialog>("initArrows", [](Dialog& d, Args) { initArrows(d); })
      .method<Dialog>("initAchievementPicture",
                      [](Dialog& d, Args a) { initAchievementPicture(self(d), arg(a, 0)); })
      .method<Dialog>("countAchievedFrom",
                      [](Dialog& d, Args a) -> Values {
                        return {Value(countTrophies(self(d), arg(a, 0), [](const Value& r) {
                          return r["achieved"].truthy();
                        }))};
                      })
      .method<Dialog>("unseenAchievementFrom",
                      [](Dialog& d, Args a) -> Values {
                        // The same condition by which initAchievementPicture chooses the
                        // animation, so sheen and animations go together.
                        return {Value(countTrophies(self(d), arg(a, 0), [](const Value& r) {
                                        return r["achieved"].truthy() &&
                                               !r["seenUnlockAnimation"].truthy();
                                      }) > 0)};
                      })
      .method<Dialog>("onTabClick",
                      [](Dialog& d, Args a) {
                        // In "page2tab" the character at index 4 is the digit, so '2' - '0' opens
                        // page 2. This holds for page numbers of one digit.
                        std::string n = toText(arg(a, 0)["name"]);
                        if (n.size() > 4) showPage(self(d), n[4] - '0');
                      })
      .method<Dialog>("onTrophyClick", [](Dialog& d, Args a) { onTrophyClick(self(d), arg(a, 0)); })
      .method<Dialog>("glideRight", [](Dialog& d, Args) { glide(self(d), true); })
      .method<Dialog>("glideLeft", [](Dialog& d, Args) { glide(self(d), false); })
      .method<Dialog>("onShow", onShow)
      .method<Dialog>("layout", layout)
      .method<Dialog>("onTick", onTick);
  globalTable("dialogs").rawset(Value("achievements"), bookDeclaration());
}

}  // namespace lo
