// The shop's tutorial methods (ShowTutorial, ShowTip, disableALLButtons, enableALLButtons) and
// its tip box ShopDialogTip.
//
// When it runs: once per profile, on the first visit of the shop at which the fifth tile's upgrade
// is affordable and not yet bought, so that the player can follow every step. The profile keeps
// `shopTutorialSeen` from then on; it is written with the profile's next save (a purchase saves
// at once). A step-three popup closed without buying (its close button, Escape, a bought or
// unaffordable upgrade) ends the tutorial early: every control of the shop works again and the tip
// goes. A step's frame size is taken as given; the frame's declared minimum and maximum bound
// only a size it would take from its text.
#include "script/metagame/shop_tutorial.h"

#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/node_builder.h"
#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "script/keys.h"
#include "script/metagame/metagame_parts.h"
#include "script/metagame/register.h"
#include "script/ui/declaration.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

using namespace metagame;

// Must match the number of positions the shop fills.
constexpr int kTiles = 7;
// A position, not an upgrade number: which upgrade stands there depends on the records' `order`.
constexpr int kTutorialTile = 5;
const char* const kHint = "images/gui/hintdialog/hint";
const char* const kHintBottomRight = "images/gui/hintdialog/hint_bottom_right";

// The result is not a table when the shop has no tile at that position, which
// startShopTutorialIfDue checks for.
Value tile(const Value& shop, int position) {
  return child(shop, ("Item_" + std::to_string(position)).c_str());
}

// The manager counts chapters and upgrades from zero, the tiles from one.
bool isBought(double chapter, double n) {
  Value manager = global("player")[Value("upgradeManager")];
  return call(manager, "isUpgradeUnlocked", {Value(chapter - 1), Value(n - 1)}).truthy();
}

// Tiles go through their own methods, which set the flag on both tile and button. The buttons of
// the popup and of the tip are not touched, so they still work while the shop is disabled.
void setAllButtons(const Value& shop, bool enabled) {
  for (int p = 1; p <= kTiles; ++p) call(tile(shop, p), enabled ? "enableButton" : "disableButton");
  put(shop[Value("playButton")], K::enabled, enabled);
  put(shop[Value("menuButton")], K::enabled, enabled);
}

// The target's click runs the handler it had, then moves the tutorial on.
void advanceOnClick(const Value& target, const Value& shop) {
  // The old handler must run first: on the fifth tile it creates the popup that step three then
  // needs. The wrapper stays on the button afterwards, but once the step is nil ShowTutorial
  // returns at once and just the old handler has an effect.
  Value had = target[K::onClick];
  put(target, K::onClick,
      fn(
          [had, shop](Args a) {
            if (had.isCallable()) had.call(a);
            call(shop, "ShowTutorial");
          },
          "tutorialClick"));
}

void showTip(const Value& shop, const Value& tip) {
  // One tip node serves all four steps. It is built on first use and then filled anew by each
  // setup.
  if (!shop[K::shopDialogTip].isTable()) {
    Table* d = declaration("blueprints", "ShopDialogTip");
    GameNode* parent = asNode(shop[Value("shopBackground")]);
    if (!d || !parent) return;
    Ref<GameNode> n = buildNode(d);
    parent->addChild(n);
    put(shop, K::shopDialogTip, nodeValue(*n));
  }
  call(shop[K::shopDialogTip], "setup", {tip});
}

void setupTip(const Value& self, const Value& tip) {
  put(self, K::x, tip[K::x]);
  put(self, K::y, tip[K::y]);
  Value text = self[Value("tipText")];
  put(text, K::text, getText(toText(tip[Value("textId")])));
  // An absent coordinate leaves the label where it was. Since the node is reused, the -20 given in
  // step two also holds for steps three and four.
  if (Value x = tip[Value("tipTextX")]; !x.isNil()) put(text, K::x, x);
  if (Value y = tip[Value("tipTextY")]; !y.isNil()) put(text, K::y, y);
  Value shop = tip[K::shopDialog];
  put(self, K::shopDialog, shop);
  Value frame = self[Value("borderSprite")];
  put(frame, K::image, tip[K::image]);
  // The steps give a height but no width, so the tip is 900 wide throughout.
  put(frame, K::width, tip[K::width].asNumber(900));
  put(frame, K::height, tip[K::height].asNumber(300));
  Value ok = self[Value("okButton")];
  // The button is hidden here and never shown again, which suits the steps as only the first one
  // uses it.
  if (!tip[Value("showOkButton")].truthy())
    put(ok, K::visible, false);
  else
    put(ok, K::onClick, fn([shop](Args) { call(shop, "ShowTutorial"); }, "tutorialOk"));
  // Step one has no target and moves on by the OK button; the others move on by a click on the
  // control they point at.
  if (Value target = tip[Value("target")]; target.isTable()) advanceOnClick(target, shop);
}

struct TipStep {
  const char* textId;
  double x, y, height;
  const char* image;
  bool ok;
};

// `doTutorialStep` names the step to show next, and nil means no tutorial is running. Each call
// shows one step and moves the number on.
void showTutorial(const Value& shop) {
  Value step = shop[K::doTutorialStep];
  if (!step.isNumber()) return;
  int k = int(step.asNumber());
  if (k < 1 || k > 4) return;
  // Built on each call because step four depends on the screen height: with 1536 units its tip
  // stands at 768 - 450 = 318.
  const TipStep steps[] = {
      {"UPGRADES_HINT1_TEXT", 10, -350, 350, kHint, true},
      {"UPGRADES_HINT2_TEXT", 10, -400, 350, kHintBottomRight, false},
      {"UPGRADES_HINT3_TEXT", 10, 150, 300, kHint, false},
      {"UPGRADES_HINT4_TEXT", 250, screen().unitHeight * 0.5 - 450, 300, kHintBottomRight, false}};
  const TipStep& s = steps[k - 1];
  Value popup = shop[K::shopPopup];
  Value target;
  // The tile's click leads to step three, the buy button's to step four, and the play button's
  // ends the sequence.
  if (k == 2) target = tile(shop, kTutorialTile)[Value("itemButton")];
  if (k == 3) target = child(popup, "buy_button");
  if (k == 4) target = shop[Value("playButton")];
  Ref<Table> tip = record({{"textId", s.textId},
                           {"x", s.x},
                           {"y", s.y},
                           {"height", s.height},
                           {"image", s.image},
                           {"showOkButton", s.ok},
                           {"target", target},
                           {"shopDialog", shop}});
  if (k == 2) tip->rawset(Value("tipTextX"), -20);
  call(shop, "ShowTip", {Value(tip)});
  if (k == 2) call(tile(shop, kTutorialTile), "enableButton");
  if (k == 3) {
    // With the popup open, the shop behind it must not react, nor may a click beside the popup
    // close it. Step four turns just the play button back on.
    call(shop, "disableALLButtons");
    put(popup, K::closeOnClickOutside, false);
  }
  if (k == 4) {
    put(popup, K::closeOnClickOutside, true);
    put(shop[Value("playButton")], K::enabled, true);
  }
  // Written after the step is shown, so while the popup of step three is open the value is already
  // 4. shopPopupHidden relies on that.
  put(shop, K::doTutorialStep, k < 4 ? Value(k + 1) : Value());
}

// The step is cleared first, so that handlers still wrapped by advanceOnClick no longer lead to
// another step.
void endTutorial(const Value& shop) {
  put(shop, K::doTutorialStep, Value());
  call(shop, "enableALLButtons");
  put(shop[K::shopDialogTip], K::visible, false);
}

Value tipBlueprint() {
  Value text = decl({{"class", "Label"},
                     {"name", "tipText"},
                     {"x", -10},
                     {"y", -10},
                     {"font", "fonts/corvella_number_small"},
                     {"setup", "txt"},
                     {"textSize", 34},
                     {"maxWidth", 700},
                     {"wrapStyle", "word"},
                     {"align", "center"},
                     {"roundPos", false}});
  Value ok = withChildren(decl({{"class", "Button"},
                                {"name", "okButton"},
                                {"image", "images/gui/btn"},
                                {"setup", "btn"},
                                {"x", 0},
                                {"y", 148},
                                {"width", 300},
                                {"height", 110}}),
                          {decl({{"class", "Label"},
                                 {"setup", "outline"},
                                 {"color1", 0x911399},
                                 {"textId", "UPGRADES_HINTBUTTON_TEXT"},
                                 {"textSize", 40}})});
  // Text and button are children of the frame and move with it. Their names are the ones init and
  // setupTip use.
  Value frame = withChildren(decl({{"class", "BorderSprite"},
                                   {"name", "borderSprite"},
                                   {"image", kHint},
                                   {"minWidth", 600},
                                   {"minHeight", 500},
                                   {"maxWidth", 1300},
                                   {"borderLeft", 150},
                                   {"borderRight", 150},
                                   {"borderTop", 100},
                                   {"borderBottom", 142},
                                   {"anchor", "center"}}),
                             {text, ok});
  return withChildren(decl({{"class", "ShopDialogTip"}, {"anchor", "center"}}), {frame});
}

}  // namespace

// Has to be called after the tiles are set up, since chapter, number and price are read from the
// fifth one. Having exactly the price is enough.
void startShopTutorialIfDue(const Value& shop) {
  Value player = global("player");
  if (!player.isTable() || player[K::shopTutorialSeen].truthy()) return;
  Value fifth = tile(shop, kTutorialTile);
  if (!fifth.isTable()) return;
  double chapter = fifth[Value("chapterNum")].asNumber(), n = fifth[Value("itemNum")].asNumber();
  double price = fifth[Value("price")].asNumber();
  if (isBought(chapter, n) || player[Value("coins")].asNumber(0) < price) return;
  // Marked as seen before the first step appears, so a tutorial left halfway does not start again.
  put(player, K::shopTutorialSeen, true);
  put(shop, K::doTutorialStep, 1);
  call(shop, "ShowTutorial");
}

void shopPopupHidden(const Value& popup) {
  Value shop = popup[K::shopDialog];
  // Concerns just the popup of step three: the stored step is 4 by then, and the popup must be the
  // one the shop opened last.
  if (shop[K::doTutorialStep] != Value(4) || shop[K::shopPopup] != popup) return;
  double chapter = popup[Value("chapterNum")].asNumber(), n = popup[Value("itemNum")].asNumber();
  // Bought now but not when the popup opened means bought here, and the tutorial goes on to step
  // four. An upgrade owned already at opening does not count.
  bool boughtHere = isBought(chapter, n) && !popup[Value("isUpgradeUnlocked")].truthy();
  if (!boughtHere) endTutorial(shop);
}

void installShopTutorial() {
  // Adds to the class the shop's own installer declares, so that installer is expected to have run
  // first.
  ClassDef(getClass("ShopDialog"))
      .method<Dialog>("ShowTutorial", [](Dialog& d, Args) { showTutorial(nodeValue(d)); })
      .method<Dialog>("ShowTip", [](Dialog& d, Args a) { showTip(nodeValue(d), arg(a, 0)); })
      .method<Dialog>("disableALLButtons",
                      [](Dialog& d, Args) { setAllButtons(nodeValue(d), false); })
      .method<Dialog>("enableALLButtons",
                      [](Dialog& d, Args) { setAllButtons(nodeValue(d), true); });
  scriptClass("ShopDialogTip", "Button")
      .method<Button>("init",
                      [](Button& b, Args) {
                        Value self = nodeValue(b);
                        // setupTip reaches the parts through these fields, so the names must match
                        // the blueprint.
                        for (const char* part : {"tipText", "okButton", "borderSprite"})
                          put(self, Value(part), child(self, part));
                      })
      .method<Button>("setup", [](Button& b, Args a) { setupTip(nodeValue(b), arg(a, 0)); });
  globalTable("blueprints").rawset(Value("ShopDialogTip"), tipBlueprint());
}

}  // namespace lo
