// The upgrade shop `shopDialog` (ShopDialog), its seven tiles (UpgradeItem) and the purchase popup
// (ShopPopup). Tiles stand at the position their record's `order` names; each keeps its upgrade's
// own number for texts, images and the upgrade manager.
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/image_sizes.h"
#include "platform/core/node_builder.h"
#include "platform/core/screen.h"
#include "script/keys.h"
#include "script/metagame/metagame_parts.h"
#include "script/metagame/register.h"
#include "script/metagame/shop_tutorial.h"
#include "script/ui/declaration.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

using namespace metagame;

// The dialog, or the node holding `key`, at or above a handler's node. Handlers find what they
// act on from the button they are on: a closure that held its dialog or tile would keep both
// alive, since the cycle collector does not see into closures.
Value ownerOf(const Value& from, const Value& key = Value()) {
  // The walk starts at the node itself and takes the nearest match. From the popup's buy button
  // that is the popup, not the shop. With a key, the match is the nearest node whose script value
  // has a non-nil entry of that name.
  for (GameNode* n = asNode(from); n; n = n->parent())
    if (key.isNil() ? dynamic_cast<Dialog*>(n) != nullptr : !nodeValue(*n)[key].isNil())
      return nodeValue(*n);
  // Nil means the walk ran past the topmost node without a match.
  return {};
}

// Both tile positions and upgrade numbers run from 1 to this count. The tutorial keeps its own
// tile count, which has to agree with it.
constexpr int kUpgrades = 7;
// The first two are folder prefixes that must keep their closing slash, because file names are
// appended directly. The other two are complete image names for the `lorisaMirror` sprite.
const char* const kCommon = "images/gui/common_components/";
const char* const kStore = "images/gui/dialog_store/";
const char* const kNeutral = "images/gui/dialog_store/lorisa_mirror/lorisa_neutral";
const char* const kBought = "images/gui/dialog_store/lorisa_mirror/lorisa_bought";

// Its output goes into table keys, image names and text ids as well as labels, so chapter 2 has to
// come out as "2" for a name such as "chapter02" to match.
std::string num(double n) {
  return numberText(n);
}

Value upgradeManager() {
  return global("player")[Value("upgradeManager")];
}

// Takes chapter and upgrade counted from one, as the records and texts do, while the manager
// counts from zero. Chapter 2, upgrade 5 is asked for as (1, 4).
bool isBought(double c, double n) {
  return call(upgradeManager(), "isUpgradeUnlocked", {Value(c - 1), Value(n - 1)}).truthy();
}

// The lookup may hand back several values; the first is the text.
std::string text(const std::string& id) {
  return toText(first(global("QF.getText")(Value(id))));
}

// `params` goes out as given, so callers write it as a chain of "&key=value" pairs with the
// leading ampersand included.
void track(const char* name, const std::string& params) {
  global("QF.trackEvent")(Value(name), Value(params));
}

// Builds a new node from the named blueprint and hangs it under `parent`. The result is nil when
// `parent` is not a node or the blueprint does not exist, and nothing is added then.
Value addFromBlueprint(const Value& parent, const char* blueprint) {
  GameNode* p = asNode(parent);
  Table* d = declaration("blueprints", blueprint);
  if (!p || !d) return {};
  Ref<GameNode> n = buildNode(d);
  p->addChild(n);
  return nodeValue(*n);
}

// The effect becomes a child of the node it celebrates: the tile just bought, or the glow behind
// the tile whose popup opens.
void burst(const Value& node) {
  GameNode* n = asNode(node);
  if (!n) return;
  Value fx = effect("particles/effectsUI", "scoreScreen3Star", {{"scale", 2}});
  n->addChild(buildNode(fx.asTable()));
}

// ---- Declarations ----

Value beam(int i) {
  // Twelve angles in mirrored pairs, from the outermost inwards, so `i` must stay within 0 to 11.
  // Index 0 gives "beam1" at -90 and index 11 gives "beam12" at 12.
  static const double angles[] = {-90, 90, -75, 75, -60, 60, -45, 45, -30, 30, -12, 12};
  return wobblingBeam("beam" + std::to_string(i + 1), angles[i],
                      {{"scale", 10}, {"additive", true}});
}

// Besides the decoration this holds two sprites that other code finds by name: `lorisaMirror`,
// whose image changes with a purchase, and `selectedState`, the glow that stays hidden until a
// popup shows it. Tiles and popups are later added to this same node. The beams, the sparkles and
// the disco ball glow share the point (0, -700), so they have to be moved together.
Value shopBackground() {
  Value beams = withChildren(decl({{"class", "RotatingObject"},
                                   {"name", "beamParent"},
                                   {"type", "Sinus"},
                                   {"rotationSpeed", 0.1},
                                   {"sinAngle", 20},
                                   {"x", 0},
                                   {"y", -700}}),
                             {});
  // The beam parent was declared with an empty child list so that there is a table to fill here.
  // Script lists count from one, hence beam(0) goes to index 1.
  Table* list = beams[Value("children")].asTable();
  for (int i = 0; i < 12; ++i) list->rawset(Value(i + 1), beam(i));
  return withChildren(
      sprite("shopBackground", str(kStore, "store_background"), {{"anchor", "center"}}),
      {decl({{"class", "SpriteExt"}, {"name", "lorisaMirror"}, {"image", kNeutral}}),
       effect("particles/effectsGeneric", "sparklesDiscoBall",
              {{"name", "sparkles"}, {"scale", 2.5}, {"initialTime", 500}, {"x", 0}, {"y", -700}}),
       effect("particles/effectsGeneric", "lightDust",
              {{"name", "lightDust"}, {"initialTime", 500}, {"x", -300}, {"y", -500}}),
       effect("particles/effectsGeneric", "lightDust",
              {{"name", "lightDust"}, {"initialTime", 500}, {"x", 300}, {"y", -500}}),
       decl({{"class", "SpriteExt"},
             {"name", "discoballFX"},
             {"frameAnimation", "discoballglow"},
             {"animationPath", "images/FX/discoballglow/"},
             {"frameTime", 100},
             {"loop", true},
             {"additive", true},
             {"scaleX", -8},
             {"scaleY", 8},
             {"x", 0},
             {"y", -700}}),
       beams,
       decl({{"class", "SpriteExt"},
             {"name", "selectedState"},
             {"image", str(kStore, "glow_effect")},
             {"visible", false}})});
}

// The close button and the coin field are measured from the left safe edge and the play button
// from the right one, with margins that depend on the aspect ratio. The positions are computed as
// the table is built. The names `menu_button`, `money_label` and `play_button` are the ones init
// looks up.
Value shopBar() {
  Screen& s = screen();
  double left = s.safeAreaLeft, right = s.safeAreaRight;
  return withChildren(sprite("shopBar", "images/gui/hud/gui_bar", {{"anchor", "bottomLeft"}}),
                      {sprite("sparkles", "images/gui/hud/sparkles", {{"width", s.unitWidth}}),
                       decl({{"class", "Button"},
                             {"name", "menu_button"},
                             {"image", str(kCommon, "btn_x")},
                             {"scale", 0.9},
                             {"setup", "btn"},
                             {"width", 130},
                             {"height", 130},
                             {"x", left + lerpBasedOnAR(50, 160)}}),
                       withChildren(decl({{"class", "BorderSprite"},
                                          {"name", "money_field"},
                                          {"image", str(kCommon, "quantity_field")},
                                          {"width", 320},
                                          {"x", left + lerpBasedOnAR(210, 320)}}),
                                    {sprite("money_icon", str(kCommon, "coin_blackb")),
                                     decl({{"class", "Label"},
                                           {"name", "money_label"},
                                           {"text", "0"},
                                           {"setup", "outline_small"},
                                           {"color0", 0xFFFFFF},
                                           {"color1", 0x002539},
                                           {"textSize", 38},
                                           {"align", "center"}})}),
                       withChildren(decl({{"class", "Button"},
                                          {"name", "play_button"},
                                          {"setup", "btn"},
                                          {"anchor", "bottomRight"},
                                          {"width", 400},
                                          {"height", 125},
                                          {"x", right - lerpBasedOnAR(50, 160)}}),
                                    {decl({{"class", "BorderSprite"},
                                           {"image", str(kCommon, "btn_rect_green")},
                                           {"width", 400},
                                           {"border", 55}}),
                                     decl({{"class", "Label"},
                                           {"name", "playButtonText"},
                                           {"textId", "UPGRADES_PLAYBUTTON_TEXT"},
                                           {"setup", "txt_button_green"},
                                           {"textSize", 50}}),
                                     effect("particles/effectsUI", "buttonSheen",
                                            {{"name", "playButtonSheenFX"},
                                             {"scaleX", 20},
                                             {"scaleY", 1.75},
                                             {"speedMultiplier", 3},
                                             {"loop", true}})})});
}

Value shopDeclaration() {
  return decl({{"class", "ShopDialog"},
               {"modal", true},
               {"components", children({shopBackground(), shopBar()})}});
}

Value tileBlueprint() {
  // Changes the table it is given and returns it, so a declaration can be tilted in place within
  // the list. The checkmark, coin and price share one angle and so stay parallel on the tag.
  auto tilted = [](Value d) {
    d.asTable()->rawset(Value("rotation"), 9);
    return d;
  };
  // The price tag hangs under the button and moves with it. The checkmark starts hidden; updateTag
  // swaps it in for the coin and the price once the upgrade is bought.
  Value tag = withChildren(
      sprite("moneyContainer", str(kStore, "gui/pricetag_available"), {{"anchor", "left"}}),
      {tilted(sprite("checkmark", "images/gui/event_bar/check", {{"visible", false}})),
       tilted(sprite("moneyIcon", str(kStore, "gui/pricetag_coin_available"))),
       tilted(decl({{"class", "Label"},
                    {"name", "moneyField"},
                    {"font", "fonts/corvella_number_small"},
                    {"color0", 0xFFFFFF},
                    {"color1", 0},
                    {"textSize", 35},
                    {"anchor", "left"},
                    {"roundPos", false}}))});
  // Neither the button nor its shadow has an image here, and the tile has no position. setupTile
  // fills those in from the upgrade's record, and setupItems gives the tile its name.
  return withChildren(
      decl({{"class", "UpgradeItem"}, {"anchor", "topLeft"}}),
      {decl({{"class", "Sprite"}, {"name", "itemButtonShadow"}, {"anchor", "center"}}),
       withChildren(decl({{"class", "Button"}, {"name", "itemButton"}, {"anchor", "center"}}),
                    {tag})});
}

// Coordinates are relative to the centre of a 1650 by 900 panel, so its right edge is at 825 and
// its top at -450; the close button at (800, -425) sits on that corner. The preview takes the left
// half and `textRoot` the right. ShopPopup's init finds the parts by the names given here, so a
// renamed node has to be renamed there too.
Value popupBlueprint() {
  Value title = decl({{"class", "Label"},
                      {"name", "header"},
                      {"y", -320},
                      {"setup", "txt_title"},
                      {"textSize", 70},
                      {"lineHeight", 110},
                      {"color1", 0x8D0992},
                      {"maxWidth", 800},
                      {"wrapStyle", "word"},
                      {"align", "center"}});
  // The box is anchored at its top, so `y` is its upper edge. setupPopup relies on that when it
  // makes room for a tall title.
  Value box = withChildren(decl({{"class", "BorderSprite"},
                                 {"name", "description_text_box"},
                                 {"image", str(kCommon, "group_box")},
                                 {"y", -200},
                                 {"anchor", "top"},
                                 {"width", 780},
                                 {"height", 520},
                                 {"border", 55}}),
                           {decl({{"class", "Label"},
                                  {"name", "description"},
                                  {"y", 40},
                                  {"setup", "txt_small"},
                                  {"textSize", 40},
                                  {"maxWidth", 750},
                                  {"wrapStyle", "word"},
                                  {"align", "left"}})});
  Value buy = buyButton(425, {buyButtonFrame(str(kCommon, "btn_rect_green_large"), 55),
                              sprite("moneyIcon", str(kCommon, "coin_greenb")), buyLabel()});
  // The vertical position comes from the screen height at the time the blueprint is built; the
  // horizontal one is set each time the popup is shown. The tutorial switches
  // `closeOnClickOutside` off during its third step.
  return withChildren(decl({{"class", "ShopPopup"},
                            {"name", "shopPopup"},
                            {"anchor", "center"},
                            {"doDarkenBackground", true},
                            {"closeOnClickOutside", true},
                            {"width", 1650},
                            {"height", 900},
                            {"y", screen().unitHeight / 2 - 80}}),
                      {decl({{"class", "BorderSprite"},
                             {"image", str(kCommon, "pu_bg_blueb")},
                             {"width", 1650},
                             {"height", 900},
                             {"border", 52}}),
                       decl({{"class", "Sprite"}, {"name", "previewImage"}, {"x", -415}}),
                       withChildren(decl({{"class", "GameNode"}, {"name", "textRoot"}, {"x", 450}}),
                                    {title, box, buy}),
                       decl({{"class", "Button"},
                             {"name", "button_close"},
                             {"image", str(kCommon, "btn_x")},
                             {"setup", "btn"},
                             {"x", 800},
                             {"y", -425},
                             {"width", 130},
                             {"height", 130}})});
}

// ---- ShopDialog ----

Value shopRecord(double chapter, int n) {
  // `n` is the upgrade's own number, not its position. The zero in both keys is a fixed character
  // and no padding: chapter 2, upgrade 5 is read from "chapter02" and "upgrade05".
  return global("upgradesv2")[Value("chapter0" + num(chapter))][Value("upgrade0" + num(n))];
}

// Turns a tile position into the number of the upgrade shown there by searching the chapter's
// records for a matching `order`. If upgrade 4 has order 1, position 1 yields 4. With duplicate
// orders the lowest upgrade number wins.
int upgradeIndexByOrder(double chapter, int position) {
  for (int n = 1; n <= kUpgrades; ++n)
    if (shopRecord(chapter, n)["order"] == Value(position)) return n;
  // A position that no record claims is reported, and the position itself then serves as the
  // upgrade number: a missing order 6 yields upgrade 6.
  qfAssert(false, "Can't find 'order' field value " + std::to_string(position) + " for chapter " +
                      num(chapter) + " upgrades, returning upgrade with id " +
                      std::to_string(position));
  return position;
}

// The label holds a copy of the balance, so this has to run again after coins are spent.
void updateCoins(const Value& shop) {
  put(sub(shop, "money_label"), K::text, num(coins()));
}

// A purchase can change more than the tile that was bought. With 500 coins and two upgrades at
// 300, buying one leaves 200, and the other's tag must turn to the unavailable look.
void updateTags(const Value& shop) {
  for (int p = 1; p <= kUpgrades; ++p)
    call(sub(shop, ("Item_" + std::to_string(p)).c_str()), "updateTag");
}

// Expects a shop that has no tiles yet, since it adds tiles and removes none, and later lookups
// depend on each "Item_" name being unique.
void setupItems(const Value& shop) {
  // Level info without a chapter falls back to chapter 1.
  double chapter = shop[K::levelInfo][K::chapterID].asNumber(1);
  for (int p = 1; p <= kUpgrades; ++p) {
    int n = upgradeIndexByOrder(chapter, p);
    Value rec = shopRecord(chapter, n);
    // A missing record leaves its position empty. The tiles after it keep their own position in
    // their names.
    if (!rec.isTable()) continue;
    // setupTile receives nothing but the record, so what it needs beyond the upgrade's data is
    // written into it first. This is the table in `upgradesv2` itself, not a copy, so the entries
    // remain there until the next setup overwrites them.
    put(rec, K::chapterID, chapter);
    put(rec, Value("upgradeID"), n);
    put(rec, K::shopDialog, shop);
    Value tile = addFromBlueprint(shop[K::shopBackground], "UpgradeItem");
    // Named by position, not by upgrade number: if upgrade 2 has order 5, its tile is "Item_5".
    // The tag updates and the tutorial find tiles by this name.
    put(tile, K::name, "Item_" + std::to_string(p));
    call(tile, "setup", {rec});
  }
  updateCoins(shop);
}

// The player's level is chosen and the transition set before the scene change is requested, so
// both are in place when the game scene is created.
void startLevel(const Value& levelInfo) {
  call(global("player"), "setChapterLevelScene", {levelInfo, Value(1)});
  global("QF.setTransition")(Value("splashTransition"));
  global("QF.createAndGotoScene")(Value("game"));
}

// Scales the background to cover the whole screen, treating it as 2962 by 1536 units. The width
// decides first: at 3328 by 1536 the scale is about 1.12 and the height is more than covered. At
// 2048 by 1536 the width would give about 0.69, only some 1062 units high, so the height decides
// and the scale becomes 1.
void shopLayout(const Value& shop) {
  double w = screen().unitWidth, h = screen().unitHeight;
  double s = w / 2962;
  if (1536 * s < h) s = h / 1536;
  Value bar = shop["shopBar"], bg = shop[K::shopBackground];
  put(bar, K::x, 0);
  put(bar, K::y, h);
  put(bar, Value("width"), w);
  put(bg, K::x, w / 2);
  put(bg, K::y, h / 2);
  put(bg, K::scale, s);
  // Until a tile has been clicked for the first time, the shop has no popup and this entry is nil.
  put(shop[K::shopPopup], K::x, w / 2);
}

void installShop() {
  scriptClass("ShopDialog", "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        Value self = nodeValue(d);
                        // Later code reads these parts as fields of the dialog instead of
                        // searching again, so init has to run before the layout, the opening and
                        // the tutorial. Field names and node names differ for the buttons:
                        // `playButton` is the node `play_button`.
                        for (const char* n : {"shopBackground", "shopBar"})
                          put(self, Value(n), sub(self, n));
                        put(self, Value("playButton"), sub(self, "play_button"));
                        put(self, Value("menuButton"), sub(self, "menu_button"));
                        put(self, Value("coinsLabel"), sub(self, "money_label"));
                        // The handler is given the clicked button as its first argument and finds
                        // the dialog from there.
                        put(sub(self, "menu_button"), K::onClick,
                            fn([](Args a) { call(ownerOf(arg(a, 0)), "close"); }));
                      })
      .method<Dialog>("onShow",
                      [](Dialog& d, Args) {
                        // Starts fully transparent, so that the fade has somewhere to rise from.
                        d.set(K::alpha, 0);
                        animateSteps(&d, {decl({{"alpha", 1}, {"duration", 500}})});
                      })
      .method<Dialog>("open",
                      [](Dialog& d, Args a) {
                        Value self = nodeValue(d), info = arg(a, 0);
                        // Laid out at each opening, not once at load: the screen may have
                        // changed size since, and the play button sits at its right edge.
                        shopLayout(self);
                        put(self, K::selectedState, sub(self, "selectedState"));
                        put(self, K::levelInfo, info);
                        // Captures the level info and not the dialog. It must be set before the
                        // tutorial starts, because the last tutorial step wraps whatever handler
                        // the play button has at that time.
                        put(self["playButton"], K::onClick, fn([info](Args) { startLevel(info); }));
                        // The tiles have to exist before the next call, which looks up the fifth
                        // one and reads its price.
                        setupItems(self);
                        startShopTutorialIfDue(self);
                      })
      .method<Dialog>("setupItems", [](Dialog& d, Args) { setupItems(nodeValue(d)); })
      .method<Dialog>("getUpgradeItem",
                      [](Dialog&, Args a) -> Values {
                        // Arguments are the chapter and the upgrade's own number, both counted
                        // from one.
                        return {shopRecord(arg(a, 0).asNumber(), int(arg(a, 1).asNumber()))};
                      })
      .method<Dialog>(
          "getUpgradeIndexByOrder",
          [](Dialog&, Args a) -> Values {
            // Arguments are the chapter and the tile position; the result is the upgrade's own
            // number, suited to getUpgradeItem.
            return {Value(upgradeIndexByOrder(arg(a, 0).asNumber(), int(arg(a, 1).asNumber())))};
          })
      .method<Dialog>("updateCoins", [](Dialog& d, Args) { updateCoins(nodeValue(d)); })
      .method<Dialog>("updateTags", [](Dialog& d, Args) { updateTags(nodeValue(d)); })
      .method<Dialog>("startLevel", [](Dialog&, Args a) { startLevel(arg(a, 0)); })
      .method<Dialog>("layout", [](Dialog& d, Args) { shopLayout(nodeValue(d)); });
  globalTable("dialogs").rawset(Value("shopDialog"), shopDeclaration());
}

// ---- UpgradeItem ----

double field(const Value& rec, const char* key) {
  // A missing or non-numeric entry counts as 0, so offsets may be left out of a record.
  return rec[Value(key)].asNumber(0);
}

// Shows one of three states: bought, affordable or too expensive. It works from the tile's
// `chapterNum`, `itemNum` and `price`, which setupTile must have written before.
void updateTag(const Value& tile) {
  Value tag = sub(tile, "moneyContainer");
  Value icon = sub(tile, "moneyIcon"), label = sub(tile, "moneyField");
  double c = tile[K::chapterNum].asNumber(), n = tile[K::itemNum].asNumber();
  // A bought upgrade keeps the available look however few coins are left. The price and coin are
  // hidden here, and the code below does not bring them back, so a bought tile stays that way.
  if (isBought(c, n)) {
    put(tag, K::image, str(kStore, "gui/pricetag_available"));
    put(sub(tile, "checkmark"), K::visible, true);
    put(tag, K::visible, true);
    put(label, K::visible, false);
    put(icon, K::visible, false);
    return;
  }
  // Having exactly the price is enough: 300 coins against a price of 300 is not poor. buyItem
  // draws the line at the same place.
  bool poor = coins() < tile[K::price].asNumber();
  put(tag, K::image, str(kStore, poor ? "gui/pricetag_unavailable" : "gui/pricetag_available"));
  put(icon, K::image,
      str(kStore, poor ? "gui/pricetag_coin_unavailable" : "gui/pricetag_coin_available"));
  put(label, K::color1, global(poor ? "outlineColorOverpriced" : "outlineColorAvailable"));
}

void openPopup(const Value& tile) {
  // Compares with false on purpose: a tile that was never enabled or disabled has nil here and
  // must still open.
  if (tile["enabled"] == Value(false)) return;
  Value shop = tile[K::shopDialog];
  Value popup = addFromBlueprint(shop[K::shopBackground], "shop_popup");
  // Setup comes before opening, because onShow reads the tile and the glow that setup stores on
  // the popup.
  call(popup, "setup", {tile});
  invoke(global("scene"), "openDialog", popup);
  // Has to be stored before the click handler returns. In the tutorial the wrapped click goes
  // straight on to step three, which looks for the buy button in this popup.
  put(shop, K::shopPopup, popup);
  // Puts the mirror back to its neutral picture, so a purchase made earlier no longer shows while
  // another upgrade is viewed.
  call(tile, "makeLorisaLookToProduct", {sub(shop, "lorisaMirror"), tile});
}

// Fills a blank tile from the record that setupItems has completed with the chapter, the upgrade
// number and the shop. What updateTag and the popup need later is copied onto the tile.
void setupTile(const Value& tile, const Value& rec) {
  double c = rec[K::chapterID].asNumber(), n = rec[Value("upgradeID")].asNumber();
  Value button = tile[K::itemButton];
  // The search by `itemButton` stops at the tile, since its init stores the button under that
  // name.
  put(button, K::onClick, fn([](Args a) { openPopup(ownerOf(arg(a, 0), K::itemButton)); }));
  put(tile, K::x, rec[K::x]);
  put(tile, K::y, rec[K::y]);
  Value ux = rec[Value("ux")];
  // The effect is optional; a record without one adds nothing.
  if (Table* fx = ux[Value("particleFx")].asTable()) asNode(tile)->addChild(buildNode(fx));
  std::string gfx = toText(ux[Value("itemButtonGfx")]);
  put(button, K::image, gfx);
  // The size is taken from the image itself, so records need no width or height.
  ImageSize size = imageSize(gfx);
  put(button, Value("width"), size.width);
  put(button, Value("height"), size.height);
  Value tag = sub(tile, "moneyContainer");
  put(tag, K::x, field(rec, "labelOffsetX"));
  put(tag, K::y, field(rec, "labelOffsetY"));
  put(sub(tile, "moneyField"), K::text, num(field(rec, "price")));
  // Chapter 1, upgrade 3 gives "_CH01_U03", and so the text ids "UPGRADES_LABEL_CH01_U03" and
  // "UPGRADES_DESC_CH01_U03".
  std::string id = "_CH0" + num(c) + "_U0" + num(n);
  put(tile, Value("header"), text("UPGRADES_LABEL" + id));
  put(tile, Value("description"), text("UPGRADES_DESC" + id));
  put(tile, K::price, field(rec, "price"));
  put(tile, K::itemNum, n);
  put(tile, K::chapterNum, c);
  put(tile, K::shopDialog, rec[K::shopDialog]);
  // The whole record is kept for unlockGraphics, which takes image and position from it again
  // after a purchase.
  put(tile, K::desc, rec);
  // Must follow the price and both numbers above, which it reads from the tile.
  updateTag(tile);
  for (const char* k : {"selectedStateOffsetX", "selectedStateOffsetY", "shadowX", "shadowY"})
    put(tile, Value(k), field(rec, k));
  // The shadow goes with the picture, not with the upgrade number: a button image ending in "3" in
  // chapter 2 gets "chapter02/upgrade03_shadow". An empty name is handled apart because substr
  // would throw when asked to start before the first character.
  std::string picture = gfx.empty() ? "" : gfx.substr(gfx.size() - 1);
  Value shadow = tile["itemButtonShadow"];
  put(shadow, K::image,
      "images/gui/dialog_store/chapter0" + num(c) + "/upgrade0" + picture + "_shadow");
  put(shadow, K::x, field(rec, "shadowX"));
  put(shadow, K::y, field(rec, "shadowY"));
}

void unlockGraphics(GameNode& n) {
  Value tile = nodeValue(n);
  // Runs between growing and shrinking, so the image changes while the tile is at its largest. The
  // record is read at that moment and not when the animation is set up, so changes made to it in
  // between are picked up.
  Value again = fn(
      [tile](Args) {
        Value rec = tile[K::desc];
        put(tile[K::itemButton], K::image, rec[Value("ux")][Value("itemButtonGfx")]);
        put(tile, K::x, rec[K::x]);
        put(tile, K::y, rec[K::y]);
        burst(tile);
        global("QF.playSound")(Value("sound/gameplay/achievement_unlocked"));
      },
      "upgradeUnlocked");
  animateSteps(
      &n, {decl({{"scale", 1.3}, {"duration", 250}, {"ease", "easeIn"}}), decl({{"call", again}}),
           decl({{"scale", 1}, {"duration", 250}, {"ease", "easeOut"}})});
}

// The button goes with the tile, so that a disabled tile's button takes no clicks at all.
void setEnabled(GameNode& tile, bool enabled) {
  // openPopup checks the tile's flag, so a disabled tile opens nothing even if its handler is
  // called by other means.
  tile.set(Value("enabled"), enabled);
  put(tile.get(K::itemButton), Value("enabled"), enabled);
}

void installUpgradeItem() {
  scriptClass("UpgradeItem", "GameNode")
      .method<GameNode>("init",
                        [](GameNode& n, Args) {
                          Value self = nodeValue(n);
                          // setupTile and ownerOf depend on these fields. A part that is not found
                          // is simply left unset.
                          for (const char* c : {"itemButtonShadow", "itemButton"})
                            if (GameNode* f = n.findChild(c)) put(self, Value(c), nodeValue(*f));
                        })
      .method<GameNode>("setup", [](GameNode& n, Args a) { setupTile(nodeValue(n), arg(a, 0)); })
      .method<GameNode>("updateTag", [](GameNode& n, Args) { updateTag(nodeValue(n)); })
      .method<GameNode>("unlockGraphics", [](GameNode& n, Args) { unlockGraphics(n); })
      .method<GameNode>("disableButton", [](GameNode& n, Args) { setEnabled(n, false); })
      .method<GameNode>("enableButton", [](GameNode& n, Args) { setEnabled(n, true); })
      .method<GameNode>("makeLorisaLookToProduct",
                        [](GameNode&, Args a) { put(arg(a, 0), K::image, kNeutral); });
  globalTable("blueprints").rawset(Value("UpgradeItem"), tileBlueprint());
  // updateTag reads these two by name for the price outline. Both start at 0, so the outlines look
  // alike until a different colour is set.
  setGlobal("outlineColorAvailable", 0);
  setGlobal("outlineColorOverpriced", 0);
}

// ---- ShopPopup ----

void setupPopup(const Value& popup, const Value& tile) {
  Value buy = popup["buyButton"], price = popup["priceText"], header = popup["header"];
  Value box = popup["descriptionBox"];
  put(header, K::text, tile["header"]);
  put(popup["description"], K::text, tile["description"]);
  double cost = tile[K::price].asNumber();
  put(price, K::text, num(cost));
  put(popup, Value("itemPrice"), cost);
  double c = tile[K::chapterNum].asNumber(), n = tile[K::itemNum].asNumber();
  put(popup, K::chapterNum, c);
  put(popup, K::itemNum, n);
  Value shop = tile[K::shopDialog];
  put(popup, K::shopDialog, shop);
  put(popup, K::selectedState, sub(shop, "selectedState"));
  // Despite the key, this is the whole tile and not its button; buyItem calls unlockGraphics on it
  // and onShow reads its position.
  put(popup, K::itemButton, tile);
  bool bought = isBought(c, n);
  // The state at opening is kept, so that shopPopupHidden can tell a purchase made in this popup
  // from one made earlier.
  put(popup, Value("isUpgradeUnlocked"), bought);
  // This changes how the price looks and does not replace the check in buyItem. For an upgrade
  // already bought the whole button is hidden next, whatever the balance.
  if (cost > coins()) showUnaffordable(buy, "moneyField", str(kCommon, "coin_red"));
  if (bought) put(buy, K::visible, false);
  // Chapter 1, upgrade 3 gives "chapter01/upgrade_1_3_scr".
  put(popup["previewImage"], K::image,
      "images/gui/dialog_store/chapter0" + num(c) + "/upgrade_" + num(c) + "_" + num(n) + "_scr");
  // Depends on the title text set above. For a tall title the header moves down 30 and the box
  // gives up 70 at its top while its lower edge stays: from -200 with height 520 it goes to -130
  // with height 450, and both end at 320.
  if (header["height"].asNumber(0) > 230) {
    put(header, K::y, header[K::y].asNumber() + 30);
    put(box, K::y, box[K::y].asNumber() + 70);
    put(box, Value("height"), box["height"].asNumber() - 70);
  }
  track("shop_item_clicked", "&item_number=" + num(n) + "&chapter=" + num(c));
}

void buyItem(const Value& popup) {
  double c = popup[K::chapterNum].asNumber(), n = popup[K::itemNum].asNumber();
  // The price is taken back from the label, so that text must stay a plain number: "300" reads as
  // 300, and text that does not start with a number reads as 0.
  double price = std::strtod(toText(popup["priceText"][K::text]).c_str(), nullptr);
  // Checked again at the click, so a second click on an upgrade just bought does not buy it twice.
  if (!isBought(c, n) && coins() >= price) {
    // Must come before the tags and the coin label are refreshed, since those ask the manager and
    // the balance anew.
    call(upgradeManager(), "buyUpgrade", {Value(c - 1), Value(n - 1)});
    Value shop = popup[K::shopDialog];
    updateTags(shop);
    updateCoins(shop);
    Value mirror = sub(shop, "lorisaMirror");
    put(mirror, K::image, kBought);
    // The flag has to be set before the popup closes: onHide would otherwise put the neutral
    // picture back at once.
    put(mirror, K::bought, true);
    call(popup[K::itemButton], "unlockGraphics");
    track("shop_item_bought",
          "&item_number=" + num(n) + "&chapter=" + num(c) + "&coins_left=" + num(coins()));
  }
  // Reached without a purchase as well, so clicking on an upgrade that is too expensive just
  // closes the popup.
  call(popup, "close");
}

void installShopPopup() {
  scriptClass("ShopPopup", "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        Value self = nodeValue(d);
                        // Stays hidden from being built until it is shown.
                        d.visible = false;
                        // Pairs of field name and node name. setupPopup reads the first, while the
                        // second has to match the blueprint.
                        const std::pair<const char*, const char*> parts[] = {
                            {"header", "header"},
                            {"descriptionBox", "description_text_box"},
                            {"description", "description"},
                            {"priceText", "moneyField"},
                            {"moneyIcon", "moneyIcon"},
                            {"buyButton", "buy_button"},
                            {"buttonSheen", "buttonSheenFX"},
                            {"buyButtonImage", "buy_button_image"},
                            {"closeButton", "button_close"},
                            {"previewImage", "previewImage"}};
                        for (auto [key, name] : parts) put(self, Value(key), sub(self, name));
                        put(self, K::chapterNum, 0);
                        put(self, K::itemNum, 0);
                        put(self["buyButton"], K::onClick,
                            fn([](Args a) { buyItem(ownerOf(arg(a, 0))); }));
                        put(self["closeButton"], K::onClick,
                            fn([](Args a) { call(ownerOf(arg(a, 0)), "close"); }));
                      })
      .method<Dialog>("setup", [](Dialog& d, Args a) { setupPopup(nodeValue(d), arg(a, 0)); })
      .method<Dialog>("buyItem", [](Dialog& d, Args) { buyItem(nodeValue(d)); })
      .method<Dialog>(
          "onShow",
          [](Dialog& d, Args) {
            Value self = nodeValue(d), glow = self[K::selectedState], tile = self[K::itemButton];
            metagame::popIn(d);
            // The centre is taken from the current screen width, since the blueprint gives no
            // horizontal position.
            d.set(K::x, screen().unitWidth / 2);
            // Glow and tile are both children of the shop background, so their coordinates can be
            // added directly: a tile at 400 with an offset of 15 puts the glow at 415.
            put(glow, K::x, tile[K::x].asNumber() + tile["selectedStateOffsetX"].asNumber(0));
            put(glow, K::y, tile[K::y].asNumber() + tile["selectedStateOffsetY"].asNumber(0));
            burst(glow);
            put(glow, K::scale, 0.01);
            put(glow, K::visible, true);
            if (GameNode* g = asNode(glow))
              animateSteps(g,
                           {decl({{"scale", 1}, {"duration", 100}, {"ease", "easeInOvershoot"}})});
          })
      .method<Dialog>("onHide", [](Dialog& d, Args) {
        Value self = nodeValue(d), glow = self[K::selectedState];
        // Acts on the node passed to it, so one function serves both the popup and the glow and
        // captures neither.
        Value hide = fn([](Args a) { put(arg(a, 0), K::visible, false); }, "hidden");
        animateSteps(&d, {decl({{"scale", 0.01}, {"duration", 300}, {"ease", "easeIn"}}),
                          decl({{"call", hide}})});
        if (GameNode* g = asNode(glow)) {
          // The glow may still be growing if the popup closes quickly; the shrinking always starts
          // from full size.
          g->set(K::scale, 1);
          animateSteps(g, {decl({{"scale", 0.01}, {"duration", 100}, {"ease", "easeInOvershoot"}}),
                           decl({{"call", hide}})});
        }
        Value mirror = sub(self[K::shopDialog], "lorisaMirror");
        // After a purchase the mirror keeps its picture; otherwise it returns to neutral.
        if (!mirror[K::bought].truthy()) put(mirror, K::image, kNeutral);
        // Lets the tutorial see whether this popup closed without a purchase. It reads the numbers
        // and the opening state that setupPopup stored.
        shopPopupHidden(self);
      });
  globalTable("blueprints").rawset(Value("shop_popup"), popupBlueprint());
}

}  // namespace

// Declares classes, blueprints and the dialog's table; no shop node is built until the dialog is
// wanted. The tutorial adds its methods to the ShopDialog class declared here.
void installShopDialog() {
  installShop();
  installUpgradeItem();
  installShopPopup();
}

}  // namespace lo
