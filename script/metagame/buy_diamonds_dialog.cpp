// The coin-to-diamond exchange `buy_diamonds` (BuyDiamondsDialog): one diamond a click for the
// build's `diamondPrice` in coins. Its width, placement and counters follow the screen of the
// moment the declaration is built; only x is laid out again.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/node_builder.h"
#include "platform/core/screen.h"
#include "script/keys.h"
#include "script/metagame/metagame_parts.h"
#include "script/metagame/register.h"
#include "script/ui/declaration.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

using namespace metagame;

// The price used when the build gives no usable one; see init.
constexpr double kDefaultPrice = 300;
constexpr double kHeight = 1350;
const char* const kGreen = "images/gui/common_components/btn_rect_green";

// A screen 2048 wide gives 1126.4; from about 2546 on, the limit of 1400 applies. The purchase
// effect takes its scale from the same width.
double dialogWidth() {
  return std::min(0.55 * screen().unitWidth, 1400.0);
}

// The one source for the price on the button, the check and the amount taken, so these cannot
// differ.
double price(const Value& self) {
  return self[K::diamondPrice].asNumber(kDefaultPrice);
}

// Groups field, icon and number under one node, so that position and scale apply to all three. The
// label's name comes from the caller because init looks up each number by it.
Value counter(const char* name, double x, double y, const char* icon, const char* label) {
  return withChildren(
      sprite(name, "", {{"x", x}, {"y", y}, {"scale", 1.25}}),
      {decl({{"class", "BorderSprite"}, {"image", commonImage("quantity_field")}, {"width", 320}}),
       sprite("icon", commonImage(icon), {{"x", -130}}),
       decl({{"class", "Label"},
             {"name", label},
             {"text", "0"},
             {"setup", "outline_small"},
             {"color0", 0xFFFFFF},
             {"color1", 0x002539},
             {"textSize", 38}})});
}

Value declaration() {
  // Positions of the parts are relative to the dialog, which stands at the middle of the screen,
  // 20 higher. That is why the counters subtract half the screen: -width / 2 + 240 puts them 240
  // from the left edge, and the diamond one at 160 - 20 = 140 from the top.
  Screen& s = screen();
  double w = dialogWidth(), width = s.unitWidth, height = s.unitHeight;
  Value rays = withChildren(decl({{"class", "RotatingObject"},
                                  {"name", "beamParent"},
                                  {"rotationSpeed", 0.005},
                                  {"scale", 1.6},
                                  {"y", -205}}),
                            {sprite("lightrays", commonImage("lightrays"))});
  // The text is limited to w - 200 inside a box of w - 150, which leaves it a margin of 25 on
  // either side.
  Value box = withChildren(decl({{"class", "BorderSprite"},
                                 {"name", "description_text_box"},
                                 {"image", commonImage("group_box_transp")},
                                 {"anchor", "top"},
                                 {"y", 75},
                                 {"width", w - 150},
                                 {"height", 0.33 * kHeight},
                                 {"border", 55}}),
                           {decl({{"class", "Label"},
                                  {"name", "description"},
                                  {"y", 40},
                                  {"textId", "BUY_DIAMONDS_COINS"},
                                  {"setup", "txt_small"},
                                  {"textSize", 42},
                                  {"maxWidth", w - 200},
                                  {"wrapStyle", "word"},
                                  {"align", "left"}})});
  // Names given here, such as "diamond", "button_close" and "buy_button_text", are what init
  // searches for; a part renamed here must be renamed there too. The "000" on the button stands
  // only until onShow writes the price.
  Value parts = children(
      {decl({{"class", "BorderSprite"},
             {"image", commonImage("pu_bg_blueb")},
             {"width", w},
             {"height", kHeight},
             {"border", 52}}),
       rays,
       effect("particles/effectsGeneric", "lightDust",
              {{"name", "lightDust"},
               {"y", -205},
               {"scale", 2},
               {"speedMultiplier", 2},
               {"loop", true}}),
       sprite("HowToPlay_Shadow", commonImage("title_shadow"), {{"y", -555}}),
       decl({{"class", "Label"},
             {"name", "HEADER"},
             {"y", -555},
             {"textId", "BUY_DIAMONDS_TITLE"},
             {"setup", "txt_title"},
             {"lineHeight", 110},
             {"color1", 0x8D0992},
             {"maxWidth", w - 150},
             {"wrapStyle", "word"},
             {"align", "center"}}),
       sprite("sparkles", commonImage("sparkle"), {{"x", -190}, {"y", -330}}),
       sprite("sparkles", commonImage("sparkle"), {{"x", 200}, {"y", -280}}),
       sprite("sparkles", commonImage("sparkle"), {{"x", 150}, {"y", -60}}), box,
       buyButton(
           655,
           {buyButtonFrame(kGreen, 50),
            sprite("moneyIcon", commonImage("coin_greenb"), {{"x", -150}, {"scale", 0.8}}),
            buyLabel(
                {{"name", "buy_button_text"}, {"textId", Value()}, {"text", "000"}, {"x", -90}})}),
       decl({{"class", "Button"},
             {"name", "button_close"},
             {"image", commonImage("btn_x")},
             {"setup", "btn"},
             {"x", w / 2 - 25},
             {"y", -650},
             {"width", 130},
             {"height", 130}}),
       counter("diamondWidget", -width / 2 + 240, -height / 2 + 160, "diamond_blackb",
               "diamondCount"),
       counter("coinWidget", -width / 2 + 240, -height / 2 + 320, "coin_blackb", "coinCount"),
       sprite("diamond", "images/gui/dialog_diamonds_received/diamond_large",
              {{"y", -205}, {"scale", 1.4}})});
  return decl({{"class", "BuyDiamondsDialog"},
               {"name", "BuyDiamondsDialog"},
               {"anchor", "center"},
               {"doDarkenBackground", true},
               {"closeOnClickOutside", true},
               {"modal", true},
               {"width", w},
               {"height", kHeight},
               {"x", width / 2},
               {"y", height / 2 - 20},
               {"components", parts}});
}

// Reads both amounts afresh from the player, so it can be called after any change. A missing
// diamond count shows as 0.
void updateCount(const Value& self) {
  Value player = global("player");
  put(self[Value("diamondCount")], K::text, numberText(player[Value("diamonds")].asNumber(0)));
  put(self[Value("coinCount")], K::text, numberText(coins()));
}

// Used both on opening and after a purchase that leaves too little for another.
void unaffordable(const Value& self) {
  showUnaffordable(self[K::buyButton], "buy_button_text", commonImage("coin_red"));
}

// Takes the coins first and then adds the diamond. At a price of 300 and with 650 coins, the first
// click leaves 350 and the button stays usable; the second leaves 50, which marks the price as
// unaffordable and disables the button.
void buyDiamond(const Value& self) {
  double cost = price(self);
  // Checked on each click, whatever state the button shows, so a purchase cannot take more coins
  // than there are.
  if (coins() < cost) return;
  Value player = global("player");
  call(player, "removeCoins", {Value(cost)});
  call(player, "addDiamonds", {Value(1)});
  if (coins() < cost) unaffordable(self);
  call(self, "playSample", {Value("sound/gameplay/hero/clean_sparkle")});
  global("QF.trackEvent")(Value("diamond_purchase"), Value(""));
  call(player[Value("achievementManager")], "addProgress", {Value("ACHIEVEMENT_18")});
  // Only after both amounts have changed, otherwise the counters would show the old ones.
  updateCount(self);
  Value button = self[K::buyButton];
  if (GameNode* b = asNode(button))
    animateSteps(b, {decl({{"delay", 1200}}), decl({{"sound", "sound/UI/diamonds_added"}})});
  put(button, K::enabled, coins() >= cost);
  if (GameNode* diamond = asNode(self[K::diamondImage])) {
    // Follows the width of the dialog: 1126.4 / 1350 * 1.1 is about 0.92, and at the full 1400 it
    // is about 1.14. As a child of the diamond the effect takes on that sprite's own scale of 1.4
    // too.
    double scale = dialogWidth() / kHeight * 1.1;
    Value fx = effect("particles/effectsUI", "buyDiamonds",
                      {{"name", "buyDiamondFX"},
                       {"scaleX", scale},
                       {"scaleY", scale},
                       {"speedMultiplier", 1},
                       {"loop", false},
                       {"additive", true}});
    diamond->addChild(buildNode(fx.asTable()));
  }
}

void init(Dialog& d, Args) {
  Value self = nodeValue(d);
  // Pairs of field and child name. The fields are what the other functions use, so this must run
  // before updateCount below.
  const std::pair<const char*, const char*> parts[] = {
      {"diamondImage", "diamond"},          {"closeButton", "button_close"},
      {"descriptionLabel", "description"},  {"diamondCount", "diamondCount"},
      {"coinCount", "coinCount"},           {"buyButton", "buy_button"},
      {"buyButtonText", "buy_button_text"}, {"buyButtonImage", "buy_button_image"},
      {"moneyIcon", "moneyIcon"},           {"buttonSheen", "buttonSheenFX"}};
  for (auto [key, name] : parts) put(self, Value(key), child(self, name));
  Value rate = global("diamondPrice");
  // The rate comes from a global that may be absent or of another type. Zero would make diamonds
  // free, and a negative rate would pay the player for taking them, so these, infinity and NaN all
  // fall back to 300.
  bool usable = rate.isNumber() && rate.asNumber() > 0 && std::isfinite(rate.asNumber());
  put(self, K::diamondPrice, usable ? rate.asNumber() : kDefaultPrice);
  updateCount(self);
}

void onShow(Dialog& d, Args) {
  Value self = nodeValue(d);
  // Written on each showing from the price fixed in init, so a later change of the global does not
  // alter this dialog.
  put(self[K::buyButtonText], K::text, numberText(price(self)));
  // Only marks the price; the dialog still opens for a player with too few coins, and buyDiamond
  // turns the click away.
  if (coins() < price(self)) unaffordable(self);
  put(self[Value("closeButton")], K::onClick, fn([self](Args) { call(self, "close"); }));
  put(self[K::buyButton], K::onClick, fn([self](Args) { buyDiamond(self); }, "buyDiamond"));
  popIn(d);
}

}  // namespace

// The declaration is built here once, while the price is read later, in init, for each dialog
// created.
void installBuyDiamondsDialog() {
  scriptClass("BuyDiamondsDialog", "TorDialog")
      .method<Dialog>("init", init)
      .method<Dialog>("onShow", onShow)
      .method<Dialog>("onHide", [](Dialog&, Args) {})
      .method<Dialog>("layout", [](Dialog& d, Args) { d.set(K::x, screen().unitWidth / 2); })
      .method<Dialog>("updateCount", [](Dialog& d, Args) { updateCount(nodeValue(d)); });
  globalTable("dialogs").rawset(Value("buy_diamonds"), declaration());
}

}  // namespace lo
