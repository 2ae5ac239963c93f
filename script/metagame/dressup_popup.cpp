// The item popup `dressupPopup` (DressupPopup) of a locked dress-up tile: the item's picture and
// texts, and a buy button for an item sold for diamonds. Filled once, when it is set up.
#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/screen.h"
#include "script/keys.h"
#include "script/metagame/dressup.h"
#include "script/metagame/register.h"
#include "script/ui/declaration.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

using namespace dressup;

// The popup, its background and the text box take their height from this, the box a third of it:
// 1350 * 0.33 = 445.5. Offsets such as -555 for the title or 655 for the buy button are plain
// numbers, so a new height does not move them.
constexpr double kHeight = 1350;

using metagame::sprite;

// Reads the screen size once per call. installDressupPopup files the result, so the sizes are
// those of the screen at install time.
Value popupDeclaration() {
  double w0 = screen().unitWidth, h0 = screen().unitHeight;
  // 55% of the screen's width, at most 1400: a screen 2000 units wide gives 1100, and from about
  // 2546 units on the cap holds.
  double w = std::min(w0 * 0.55, 1400.0);
  Value box = withChildren(decl({{"class", "BorderSprite"},
                                 {"name", "description_text_box"},
                                 {"image", str(kCommon, "group_box_transp")},
                                 {"width", w - 150},
                                 {"height", kHeight * 0.33},
                                 {"border", 55},
                                 {"anchor", "top"},
                                 {"y", 105}}),
                           {decl({{"class", "Label"},
                                  {"name", "description"},
                                  {"y", kHeight * 0.33 / 2},
                                  {"setup", "txt_small"},
                                  {"textSize", 42},
                                  {"maxWidth", w - 200},
                                  {"wrapStyle", "word"},
                                  {"align", "left"}})});
  Value buy = withChildren(
      decl({{"class", "Button"},
            {"name", "button_buy"},
            {"y", 655},
            {"width", 500},
            {"height", 125},
            {"setup", "btn"}}),
      {metagame::buyButtonFrame(str(kCommon, "btn_rect_green"), 50),
       sprite("moneyIcon", str(kCommon, "diamond_greenb"), {{"scale", 0.9}, {"x", -150}}),
       metagame::buyLabel({{"x", -90}}),
       decl({{"class", "ParticleEffect"},
             {"name", "buttonSheenFX"},
             {"library", "particles/effectsUI"},
             {"emitter", "buttonSheen"},
             {"loop", true}})});
  // The halves of the screen cancel the popup's own position at the middle, less 20 in y. At full
  // scale the field therefore sits 240 from the left edge and 160 - 20 = 140 from the top.
  Value field = diamondField("diamondUI2", -w0 / 2 + 240, -h0 / 2 + 160);
  return withChildren(decl({{"class", "DressupPopup"},
                            {"doDarkenBackground", true},
                            {"closeOnClickOutside", true},
                            {"x", w0 * 0.5},
                            {"y", h0 * 0.5 - 20},
                            {"width", w},
                            {"height", kHeight}}),
                      {decl({{"class", "BorderSprite"},
                             {"name", "background"},
                             {"image", str(kCommon, "pu_bg_blueb")},
                             {"width", w},
                             {"height", kHeight},
                             {"border", 52}}),
                       withChildren(decl({{"class", "RotatingObject"},
                                          {"name", "beamParent"},
                                          {"rotationSpeed", 0.005},
                                          {"scale", 1.6},
                                          {"y", -205}}),
                                    {sprite("lightrays", str(kCommon, "lightrays"))}),
                       decl({{"class", "ParticleEffect"},
                             {"name", "lightDust"},
                             {"library", "particles/effectsGeneric"},
                             {"emitter", "lightDust"},
                             {"scale", 2},
                             {"speedMultiplier", 2},
                             {"loop", true},
                             {"additive", true},
                             {"y", -205}}),
                       decl({{"class", "Label"},
                             {"name", "title"},
                             {"y", -555},
                             {"setup", "txt_title"},
                             {"textSize", 70},
                             {"maxWidth", w - 150},
                             {"wrapStyle", "word"},
                             {"align", "center"},
                             {"lineHeight", 110}}),
                       box, sprite("item_image", "", {{"y", -205}, {"scale", 1.2}}),
                       sprite("sparkles", str(kCommon, "sparkle"), {{"x", -275}, {"y", -238}}),
                       sprite("sparkles", str(kCommon, "sparkle"), {{"x", 195}, {"y", -343}}),
                       sprite("sparkles", str(kCommon, "sparkle"), {{"x", 158}, {"y", 3}}), buy,
                       decl({{"class", "Button"},
                             {"name", "button_close"},
                             {"x", w / 2 - 25},
                             {"y", -650},
                             {"image", str(kCommon, "btn_x")},
                             {"width", 120},
                             {"height", 120},
                             {"setup", "btn"}}),
                       field});
}

// A missing or non-numeric cost counts as 1, while a cost of 0 stays 0. Both setupPopup and
// buyItem ask here, so the price shown and the price charged follow the same rule.
double priceOf(const Value& rec) {
  Value cost = rec["cost"];
  return cost.isNumber() ? cost.asNumber() : 1;
}

// The text function returns a list of results, of which the first is used.
std::string text(const Value& id) {
  return toText(first(global("QF.getText")(id)));
}

// Charges for the tile's item, unlocks the tile in place, records the purchase and saves. It is
// reached from the click that setupPopup wires and as a script method, so it compares price and
// balance itself and does not rely on the popup's look.
void buyItem(const Value& popup, const Value& tile) {
  double price = priceOf(tile["data"]);
  // A price equal to the balance goes through: 50 diamonds buy an item for 50 and leave 0.
  if (price > diamonds()) {
    // Nothing is charged or unlocked on this path; the exchange opens and this popup closes.
    openDialog("buy_diamonds");
    call(popup, "close");
    return;
  }
  put(player(), Value("diamonds"), diamonds() - price);
  put(tile, Value("unlocked"), true);
  put(tile["overlay"], K::visible, false);
  Value fx = call(tile, "addChild",
                  {decl({{"class", "ParticleEffect"},
                         {"name", "dressUnlockedFX"},
                         {"library", "particles/effectsUI"},
                         {"emitter", "metagameUnlock"},
                         {"playing", true},
                         {"additive", true},
                         {"speedMultiplier", 1},
                         {"anchor", "center"}})});
  put(tile, Value("unlockEffect"), fx);
  // The tile starts at a hundredth of its size so that the animation below has something to grow
  // from.
  put(tile, K::scale, 0.01);
  if (GameNode* t = asNode(tile)) {
    Ref<ModifierRoot> grow =
        animateSteps(t, {decl({{"scale", 1}, {"duration", 300}, {"ease", "easeInOvershoot"}})});
    // The tile keeps the growth animation under scaleEffect after the local reference is gone. The
    // sound has its own step list, so its 200 ms wait runs beside the 300 ms growth and not after
    // it.
    put(tile, Value("scaleEffect"), Value(static_cast<Table*>(grow.get())));
    animateSteps(
        t, {decl({{"duration", 200}}), decl({{"sound", "sound/gameplay/hero/clean_sparkle"}})});
  }
  call(tile, "setFrame", {Value(2)});
  // Stored by the tile's name as true, which is exactly what setupPopup compares with when it
  // decides whether the item is already bought.
  put(ensureTable("unlockedDollItems"), tile[K::name], true);
  call(popup, "close");
  Value dialog = tile["dialog"];
  // These refreshes come after the charge and the unlock, so the dialog works from the new state
  // of the tile and the balance.
  call(dialog, "increaseActiveTabProgress");
  call(dialog, "updateItemsCostVisuals");
  track("metagame_purchase",
        "&item_name=" + toText(tile[K::name]) + "&diamonds_left=" + numberText(diamonds()));
  // Saving comes last so that the lowered balance and the unlocked item reach the disk together.
  call(player(), "saveToDisk");
}

// Fills the popup for one tile and picks one of three looks: nothing to buy, too expensive, or for
// sale. It works on the fields that initPopup stores, so init has to run first.
void setupPopup(const Value& self, const Value& tile) {
  Value rec = tile["data"];
  put(self["title"], K::text, text(rec["titleID"]));
  put(self["description"], K::text, text(rec["descriptionID"]));
  Value icon = self["icon"];
  showPicture(icon, rec["menuImage"]);
  double h = nodeHeight(icon);
  // Fits the picture to a height of 440, enlarging by at most 1.5: a height of 400 gives 1.1, and
  // 200 would give 2.2 but gets 1.5. Pictures of 440 or more keep the scale they have, and the
  // test for 0 avoids a division by zero.
  if (h > 0 && h < 440) put(icon, K::scale, std::min(440 / h, 1.5));
  Value buy = self["buyButton"], label = self["buyLabel"];
  Value bought = player()["unlockedDollItems"];
  double price = priceOf(rec);
  // Any value of unlockedWithAchievements other than nil means the item is not sold, even false.
  // An item bought earlier gets the same look: no buy button, and the close button green and
  // centred in x.
  if (!rec["unlockedWithAchievements"].isNil() ||
      (bought.isTable() && bought[tile[K::name]] == Value(true))) {
    put(buy, K::visible, false);
    put(self["closeButton"], K::image, str(kCommon, "btn_rect_green"));
    put(self["closeButton"], K::x, 0);
  } else if (price > diamonds()) {
    // The price is still shown, but the button is disabled and gets no click handler here.
    // Colours, frame and size match metagame::showUnaffordable, which does the same for other
    // buttons, so a change of this look belongs in both.
    put(label, K::text, numberText(price));
    put(buy, Value("enabled"), false);
    put(buy["buttonSheen"], K::visible, false);
    Value frame = buy["buyButtonImage"];
    put(frame, K::frame, 1);
    put(frame, K::width, 500);
    put(frame, K::height, 125);
    call(label, "setLayerColor", {Value(1), Value(0x640339)});
    call(label, "setLayerColor", {Value(0), Value(0xFD7170)});
    put(self["moneyIcon"], K::image, str(kCommon, "diamond_red"));
  } else {
    put(buy, K::visible, true);
    put(label, K::text, numberText(price));
    // The handler holds the popup and the tile by value because it outlives this call. Price and
    // balance are read again at the click, not remembered from now.
    put(buy, K::onClick, fn([self, tile](Args) { buyItem(self, tile); }));
  }
}

// Looks up the named nodes once and stores them as fields of the popup, where setupPopup finds
// them. A name that is not found leaves nil in its field.
void initPopup(Dialog& d) {
  Value self = nodeValue(d);
  // Each pair is the field's key and then the node's name. Renaming a node in the declaration
  // means changing the second entry; "moneyField" is the name metagame::buyLabel gives its label.
  const std::pair<const char*, const char*> parts[] = {{"icon", "item_image"},
                                                       {"title", "title"},
                                                       {"description", "description"},
                                                       {"buyButton", "button_buy"},
                                                       {"buyLabel", "moneyField"},
                                                       {"closeButton", "button_close"},
                                                       {"moneyIcon", "moneyIcon"},
                                                       {"diamondUI2", "diamondUI2"},
                                                       {"diamondCounter", "diamondCounter"}};
  for (auto [key, name] : parts) put(self, Value(key), sub(self, name));
  // Sheen and frame are stored on the buy button itself, because setupPopup reads them from there.
  put(self["buyButton"], Value("buttonSheen"), sub(self, "buttonSheenFX"));
  put(self["buyButton"], Value("buyButtonImage"), sub(self, "buy_button_image"));
  // Shows the balance at the time of init.
  put(self["diamondCounter"], K::text, numberText(diamonds()));
  put(self["closeButton"], K::onClick, fn([self](Args) { call(self, "close"); }));
  put(self["diamondUI2"], K::onClick, fn([](Args) { openDialog("buy_diamonds"); }));
}

}  // namespace

// Registers the class with its script methods and files the declaration under its dialog name.
// onShow and onHide mirror each other: popIn grows the popup from 0.01 in 300 ms, and onHide
// shrinks it back to 0.01 in the same time.
void installDressupPopup() {
  scriptClass("DressupPopup", "TorDialog")
      .method<Dialog>("init", [](Dialog& d, Args) { initPopup(d); })
      .method<Dialog>("setup", [](Dialog& d, Args a) { setupPopup(nodeValue(d), arg(a, 0)); })
      .method<Dialog>("buyItem", [](Dialog& d, Args a) { buyItem(nodeValue(d), arg(a, 0)); })
      .method<Dialog>("onShow", [](Dialog& d, Args) { metagame::popIn(d); })
      .method<Dialog>("onHide", [](Dialog& d, Args) {
        // Runs as the step after the shrinking and takes the node from its first argument. Hiding
        // the popup right away would cut the animation off; popIn makes it visible again at the
        // next show.
        Value hide = fn([](Args a) { put(arg(a, 0), K::visible, false); }, "hidden");
        animateSteps(&d, {decl({{"scale", 0.01}, {"duration", 300}, {"ease", "easeIn"}}),
                          decl({{"call", hide}})});
      });
  globalTable("dialogs").rawset(Value("dressupPopup"), popupDeclaration());
}

}  // namespace lo
