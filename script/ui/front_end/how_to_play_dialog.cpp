// HowToPlayDialog: the book "howtoplay" of eleven pages in a horizontal scroller, turned by
// dragging or by the arrows, with a row of page indicators. The current page follows from the
// scroll offset on every frame: its index is the ceiling of the distance over the page width.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/node_builder.h"
#include "script/ui/declaration.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/register.h"

namespace lo {

namespace {

using namespace front_end;

// Shared by the declaration, the click handlers and the registration; the handlers find the dialog
// by this class name, so the three have to agree.
const char* const kClass = "HowToPlayDialog";
// Sets the number of blueprints, components and indicators, the scroll width and the clamp
// together. Each page also needs its own texts and image, and the indicator row is centred for
// eleven, so a new count means new assets and a new start x in setupGreenButtons.
constexpr int kPages = 11;
constexpr double kPageWidth = 1500;

// Builds page n, counted from 1, while its place in the scroller counts from 0: page 3 lies at x
// 3000, takes the texts HOW_TO_3_TITLE and HOW_TO_3_DESC and shows the image
// images/gui/dialog_help/3.
Value page(int n) {
  std::string id = "HOW_TO_" + std::to_string(n);
  return withChildren(decl({{"class", "Sprite"}, {"x", (n - 1) * kPageWidth}, {"y", 50}}),
                      {decl({{"class", "Label"},
                             {"name", "title_text"},
                             {"x", kPageWidth / 2},
                             {"y", 0},
                             {"setup", "txt_small"},
                             {"textSize", 50},
                             {"maxWidth", kPageWidth},
                             {"wrapStyle", "word"},
                             {"align", "center"},
                             {"textId", id + "_TITLE"}}),
                       withChildren(decl({{"class", "BorderSprite"},
                                          {"name", "event_text_box"},
                                          {"x", 1100},
                                          {"y", 400},
                                          {"width", 660},
                                          {"height", 650},
                                          {"border", 55},
                                          {"image", commonImage("group_box")}}),
                                    {decl({{"class", "Label"},
                                           {"name", "desc_text"},
                                           {"setup", "txt_small"},
                                           {"textSize", 42},
                                           {"maxWidth", 600},
                                           {"wrapStyle", "word"},
                                           {"textId", id + "_DESC"}})}),
                       decl({{"class", "Sprite"},
                             {"name", std::to_string(n)},
                             {"x", 400},
                             {"y", 400},
                             {"width", 660},
                             {"height", 650},
                             {"image", "images/gui/dialog_help/" + std::to_string(n)}})});
}

// The node names here are what init looks up, so a renamed part loses its field. The scroll panel
// gets its size in init, 1450 by 800; its corner at -725, -400 is half of that, which centres it.
// Both arrows share one image and the right one is mirrored.
Value declaration() {
  return centredModal(kClass, true,
                      {withChildren(decl({{"class", "BorderSprite"},
                                          {"name", "background"},
                                          {"width", 1800},
                                          {"height", 1200},
                                          {"anchor", "center"},
                                          {"border", 52},
                                          {"image", commonImage("pu_bg_blueb")}}),
                                    {decl({{"class", "Button"},
                                           {"name", "button_close"},
                                           {"x", 850},
                                           {"y", -550},
                                           {"width", 120},
                                           {"height", 120},
                                           {"image", commonImage("btn_x")},
                                           {"setup", "btn"}}),
                                     decl({{"class", "Sprite"},
                                           {"name", "HowToPlay_Shadow"},
                                           {"image", commonImage("title_shadow")},
                                           {"y", -560}}),
                                     decl({{"class", "Label"},
                                           {"name", "HowToPlay_Title"},
                                           {"textId", "MENU_HOWTOPLAY"},
                                           {"setup", "txt_title"},
                                           {"y", -590}}),
                                     decl({{"class", "Sprite"},
                                           {"name", "dot_fill_scroll"},
                                           {"width", 1500},
                                           {"height", 850},
                                           {"image", commonImage("group_dotline_large")}}),
                                     decl({{"class", "Button"},
                                           {"name", "buttonLeft"},
                                           {"x", -800},
                                           {"width", 120},
                                           {"height", 160},
                                           {"image", commonImage("btn_prevnext")},
                                           {"setup", "btn"}}),
                                     decl({{"class", "Button"},
                                           {"name", "buttonRight"},
                                           {"x", 800},
                                           {"width", 120},
                                           {"height", 160},
                                           {"image", commonImage("btn_prevnext")},
                                           {"flipHorizontal", true},
                                           {"setup", "btn"}}),
                                     decl({{"class", "ScrollPanel"},
                                           {"name", "scrollPanel"},
                                           {"x", -725},
                                           {"y", -400},
                                           {"anchor", "topLeft"},
                                           {"contentClipping", true},
                                           {"scrollLockX", true},
                                           {"scrollTickDistance", 70},
                                           {"outOfBoundsMultiplier", 0.05}})})});
}

// ceil(|scroll offset| / page width), the page index the book treats as current.
double pageIndex(const Value& me) {
  // The area moves left as the book advances: x 0 gives index 0, -1 and -1500 give 1, -1501 gives
  // 2. A drag forward therefore counts as the next page from its first unit.
  Value area = me["scrollPanel"].isTable() ? me["scrollPanel"]["scrollArea"] : Value();
  return std::ceil(std::abs(number(area, "x")) / kPageWidth);
}

// Runs in a fixed order: fields first, since the later steps read them; then the pages, the scroll
// sizes and the scroll node; the indicators last, as they hang under the background found at the
// start.
void init(Dialog& d, Args) {
  Value me = self(d);
  lookUp(me, {{"background", "background"},
              {"closeButton", "button_close"},
              {"scrollPanel", "scrollPanel"},
              {"title", "HowToPlay_Title"},
              {"titleShadow", "HowToPlay_Shadow"},
              {"buttonLeft", "buttonLeft"},
              {"buttonRight", "buttonRight"}});
  onClick(me["closeButton"], kClass, "close");
  put(me, "itemFraction", kPageWidth);
  // Copied once, here, so the shadow fits the title as it measures now; a later change of the
  // title's text would need these two lines again.
  put(me["titleShadow"], "width", number(me["title"], "width"));
  put(me["titleShadow"], "height", number(me["title"], "height"));
  auto items = Table::make();
  for (int n = 1; n <= kPages; ++n) {
    std::string id = "howtoplay_item" + std::to_string(n);
    items->push(first(
        invoke(me["scrollPanel"], "addComponent", Value(::lo::declaration("blueprints", id)))));
  }
  put(me, "scrollItems", Value(items));
  Value panel = me["scrollPanel"];
  // 11 pages of 1500 make 16500, from the same constants that place the pages.
  put(panel, "scrollAreaWidth", kPages * kPageWidth);
  put(panel, "width", 1450);
  put(panel, "height", 800);
  invoke(panel, "createScrollNode", true);
  onClick(me["buttonRight"], kClass, "nextPage");
  onClick(me["buttonLeft"], kClass, "previousPage");
  invoke(me, "setupGreenButtons");
}

// Adds one indicator per page under the background, 60 apart from x -300 to 300, so the sixth sits
// at 0. The table is keyed from 0, not filled with push, because updateGreenButtons reads it by
// page index. The first starts on frame 1 since the book opens at offset 0.
void setupGreenButtons(Dialog& d, Args) {
  Value me = self(d);
  auto indicators = Table::make();
  for (int i = 0; i < kPages; ++i)
    indicators->rawset(Value(i), first(invoke(me["background"], "addChild",
                                              decl({{"class", "Sprite"},
                                                    {"name", "green1"},
                                                    {"image", commonImage("page_ind")},
                                                    {"anchor", "center"},
                                                    {"y", 515},
                                                    {"x", -300 + 60 * i},
                                                    {"frame", i == 0 ? 1 : 0}}))));
  put(me, "greenButtons", Value(indicators));
}

void updateGreenButtons(Dialog& d, Args) {
  Value me = self(d);
  // The clamp covers a panel pulled past its end: at x -15010 the index would be 11, which no
  // indicator has, and the last one would go dark. ceil yields whole numbers, so comparing the
  // index with i and kPages - 1 is exact.
  double index = std::clamp(pageIndex(me), 0.0, double(kPages - 1));
  Value indicators = me["greenButtons"];
  for (int i = 0; indicators.isTable() && i < kPages; ++i)
    put(indicators[Value(i)], "frame", i == index ? 1 : 0);
  // An arrow disappears on the page beyond which it could not turn: left at index 0, right at
  // index 10.
  put(me["buttonLeft"], "visible", index != 0);
  put(me["buttonRight"], "visible", index != kPages - 1);
}

// Moves by whole pages from the current index, so the result lands on a page edge. At x -3000 the
// index is 2: an argument of 1 gives -4500, one of -1 gives -1500. No limit is applied here, so a
// caller has to pass a step that stays inside the book.
void changeTargetPage(Dialog& d, Args a) {
  Value me = self(d);
  double c = pageIndex(me);
  put(me["scrollPanel"]["scrollArea"], "x", -(kPageWidth * (c + arg(a, 0).asNumber())));
}

}  // namespace

// Registers the page blueprints that init asks for by name, the class, and the declaration the
// dialog is made from. updateGreenButtons is installed twice, as onTick and under its own name;
// both arrows go through changeTargetPage with a step of 1 or -1.
void installHowToPlayDialog() {
  Table& blueprints = globalTable("blueprints");
  for (int n = 1; n <= kPages; ++n)
    blueprints.rawset(Value("howtoplay_item" + std::to_string(n)), page(n));
  scriptClass(kClass, "TorDialog")
      .method<Dialog>("init", init)
      .method<Dialog>("setupGreenButtons", setupGreenButtons)
      .method<Dialog>("onTick", updateGreenButtons)
      .method<Dialog>("updateGreenButtons", updateGreenButtons)
      .method<Dialog>("changeTargetPage", changeTargetPage)
      .method<Dialog>("nextPage", [](Dialog& d, Args) { invoke(self(d), "changeTargetPage", 1); })
      .method<Dialog>("previousPage",
                      [](Dialog& d, Args) { invoke(self(d), "changeTargetPage", -1); })
      .method("layout", [](Args) {});
  globalTable("dialogs").rawset(Value("howtoplay"), declaration());
}

}  // namespace lo
