// The dress-up dialog `dressup` (DressupDialog) and its item tiles `dressupItem` (DressupItem):
// six tabs over the lists of `dollCategories`, each a category node of tiles in two columns, the
// paper doll dressed from the profile, and the camera that opens the picture stage.
#include <algorithm>
#include <string>

#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/image_sizes.h"
#include "platform/core/node_builder.h"
#include "platform/core/screen.h"
#include "script/keys.h"
#include "script/metagame/dressup.h"
#include "script/metagame/register.h"
#include "script/ui/declaration.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace dressup {

Value player() {
  return global("player");
}

double diamonds() {
  return player()[Value("diamonds")].asNumber(0);
}

void track(const char* name, const std::string& params) {
  global("QF.trackEvent")(Value(name), Value(params));
}

// The declaration is looked up before the scene is asked for anything, so an unregistered id ends
// here without a createDialog call. The table test then covers a creation that yields no dialog,
// and openDialog is not invoked.
void openDialog(const char* id) {
  if (!declaration("dialogs", id)) return;
  Value d = call(global("scene"), "createDialog", {Value(id)});
  if (d.isTable()) invoke(global("scene"), "openDialog", d);
}

// A height of 0 or less counts as undeclared and falls back to the art. A value that is no node
// gives 0, so callers can add their margins without testing first.
double nodeHeight(const Value& node) {
  GameNode* n = asNode(node);
  if (!n) return 0;
  return n->height > 0 ? n->height : imageSize(n->image).height;
}

// Width and height are written along with the image because nodeHeight prefers a declared height.
// With the old size left in place, setFrame and positionItem would lay the tile out for the wrong
// picture.
void showPicture(const Value& sprite, const Value& image) {
  ImageSize size = imageSize(toText(image));
  put(sprite, K::image, image);
  put(sprite, K::width, size.width);
  put(sprite, K::height, size.height);
}

// A new table is stored in the profile before it is returned, so what a caller puts into the
// result lands in the profile. A field holding something other than a table is replaced.
Value ensureTable(const char* field) {
  Value t = player()[Value(field)];
  if (!t.isTable()) {
    t = Value(Table::make());
    put(player(), Value(field), t);
  }
  return t;
}

// A slot with no saved name leaves the doll as it is. That is why initDressup puts on kBaseBody
// first: a profile without a saved body still shows one.
void loadEquippedItem(const Value& doll, const Value& slot) {
  Value worn = player()[Value("equippedDollItems")];
  Value name = worn.isTable() ? worn[slot] : Value();
  if (!name.isNil()) call(doll, "equipItem", {name});
}

void loadEquippedItems(const Value& doll) {
  if (!player()[Value("equippedDollItems")].isTable()) return;
  for (const char* slot : kLoadOrder) loadEquippedItem(doll, Value(slot));
}

// The lookup takes two steps: entry i of `dollCategories` is the name of another global, and that
// global holds the item records. Indexes start at 1, as the tabs do.
Value itemList(int i) {
  Value lists = global("dollCategories");
  return lists.isTable() ? global(toText(lists[Value(i)])) : Value();
}

// The three fixed fields are set after `extra` has been handed over, so a name, loop or additive
// entry in `extra` cannot override them.
Value loopingEffect(const char* name, const char* library, const char* emitter, DeclFields extra) {
  Value d = metagame::effect(library, emitter, extra);
  for (auto [k, v] :
       {std::pair{"name", Value(name)}, {"loop", Value(true)}, {"additive", Value(true)}})
    d.asTable()->rawset(Value(k), v);
  return d;
}

Value diamondField(const char* name, double x, double y) {
  return withChildren(
      decl({{"class", "Button"},
            {"name", name},
            {"x", x},
            {"y", y},
            {"width", 300},
            {"height", 50},
            {"scale", 1.25},
            {"setup", "btn"}}),
      {decl({{"class", "BorderSprite"}, {"image", str(kCommon, "quantity_field")}, {"width", 320}}),
       metagame::sprite("buyDiamondButton", str(kCommon, "btn_quantity_plus"), {{"x", 160}}),
       metagame::sprite("diamondIcon", str(kCommon, "diamond_blackb"), {{"x", -160}}),
       decl({{"class", "Label"},
             {"name", "diamondCounter"},
             {"text", "0"},
             {"setup", "outline_small"},
             {"textSize", 38},
             {"align", "center"}})});
}

}  // namespace dressup

namespace {

using namespace dressup;

const char* const kTabImage = "images/gui/dialog_metagame/tab_blueb";

using metagame::sprite;

// ---- Declarations ----

Value roundButton(const char* name, double x, double y, const char* image, const char* icon) {
  return withChildren(decl({{"class", "Button"},
                            {"name", name},
                            {"x", x},
                            {"y", y},
                            {"setup", "btn"},
                            {"image", str(kCommon, image)},
                            {"width", 150},
                            {"height", 150},
                            {"clickSound", "sound/UI/dialog_hide"}}),
                      {sprite("icon", icon)});
}

// The screen height is read here, when the dialog is registered, and goes into the y of the camera
// and exit buttons. layoutDressup later moves and scales the collection node alone, so those two
// keep this position.
Value dressupDeclaration() {
  double h = screen().unitHeight;
  Value camera = roundButton("camera", 380, h - 140, "btn_round_green",
                             "images/gui/dialog_metagame/photo_icon_green");
  // The sheen is pushed onto the children table that roundButton has already built, so it comes
  // after the icon in the child list. It has to happen before `camera` is placed in the component
  // list below.
  camera[Value("children")].asTable()->push(
      loopingEffect("buttonSheenShare", "particles/effectsUI", "buttonSheen"));
  // The background is two copies of one picture, the second starting at x 2810, where the first
  // ends, and mirrored so that the edges match at the seam. The panel height of 1236 is also the
  // minimum that selectTab uses for the scroll area, so the two numbers must change together.
  return decl(
      {{"class", "DressupDialog"},
       {"modal", true},
       {"doDarkenBackground", true},
       {"doShowAnimation", false},
       {"doHideAnimation", false},
       {"components",
        children(
            {sprite("background", str(kMeta, "bg"),
                    {{"width", 2810}, {"height", 1536}, {"anchor", "topLeft"}}),
             sprite("background_right", str(kMeta, "bg"),
                    {{"width", 2810},
                     {"height", 1536},
                     {"anchor", "topLeft"},
                     {"x", 2810},
                     {"flipHorizontal", true}}),
             loopingEffect("bgSparkles", "particles/effectsUI", "splashScreenBg",
                           {{"alpha", 0.5}, {"scale", 0.65}, {"speedMultiplier", 0.25}}),
             loopingEffect("lightDust", "particles/effectsGeneric", "lightDust", {{"scale", 1}}),
             loopingEffect("lightDust", "particles/effectsGeneric", "lightDust", {{"scale", 1.5}}),
             decl({{"class", "PaperDoll"}, {"name", "doll"}, {"x", 600}, {"y", 800}}),
             withChildren(decl({{"class", "GameNode"}, {"name", "collectionUI"}}),
                          {decl({{"class", "GameNode"}, {"name", "tabs"}, {"x", 640}, {"y", 0}}),
                           decl({{"class", "ScrollPanel"},
                                 {"name", "items"},
                                 {"anchor", "topLeft"},
                                 {"x", -450},
                                 {"y", 100},
                                 {"width", 1100},
                                 {"height", 1236},
                                 {"scrollLockX", true}}),
                           decl({{"class", "Slider"},
                                 {"name", "scrollbar"},
                                 {"x", -520},
                                 {"y", 718},
                                 {"image", str(kCommon, "scrollbar")}})}),
             diamondField("diamondUI", 240, 140), camera,
             roundButton("exit", 150, h - 140, "btn_round_purple",
                         "images/gui/common_components/back_icon_purple")})}});
}

// The part names are the ones that the tile's init and showSelected look up, so renaming one here
// breaks those lookups. The lock, the banner and its text, and the selection ray start hidden and
// are switched on when needed, while the price overlay starts visible and setupTile hides it for
// tiles without a price to show.
Value tileDeclaration() {
  return withChildren(
      decl({{"class", "DressupItem"}}),
      {withChildren(decl({{"class", "BorderSprite"},
                          {"name", "background"},
                          {"image", str(kMeta, "meta_item")},
                          {"border", 50},
                          {"anchor", "center"}}),
                    {sprite("selectionRay", str(kMeta, "selection_rays"),
                            {{"width", 400}, {"height", 400}, {"visible", false}})}),
       sprite("itemImage", ""), sprite("lock", str(kCommon, "lock"), {{"visible", false}}),
       withChildren(sprite("banner", str(kMeta, "model_banner"), {{"visible", false}}),
                    {decl({{"class", "Label"},
                           {"name", "bannerText"},
                           {"setup", "txt_title"},
                           {"textSize", 44},
                           {"color1", 0x8D0992},
                           {"visible", false}})}),
       withChildren(decl({{"class", "BorderSprite"},
                          {"name", "overlay"},
                          {"image", str(kMeta, "meta_item_label")},
                          {"width", 496},
                          {"height", 90},
                          {"border", 50}}),
                    {sprite("priceIcon", str(kMeta, "meta_item_diamond"), {{"x", -150}}),
                     decl({{"class", "Label"},
                           {"name", "priceText"},
                           {"setup", "txt_outline_number"},
                           {"textSize", 48},
                           {"anchor", "left"},
                           {"x", -90}})})});
}

// ---- DressupItem ----

// The tile's own box follows its card, so a click anywhere on the card reaches it.
void setFrame(const Value& tile, int frame) {
  Value bg = tile["background"];
  double h = nodeHeight(tile["itemImage"]) + 100;
  put(bg, K::frame, frame);
  put(bg, K::width, 500);
  put(bg, K::height, h);
  put(tile, K::width, 500);
  put(tile, K::height, h);
}

// Taking the selection away returns the card to frame 2, the owned look, so this is meant for
// unlocked tiles. A tile that is still for sale would lose its price frame.
void showSelected(const Value& tile, bool worn) {
  put(sub(tile, "selectionRay"), K::visible, worn);
  setFrame(tile, worn ? 3 : 2);
}

// A purchase recorded as exactly true decides first. Otherwise the item needs an achievement list,
// and without one the answer is false, even for starter items, which setupTile adds through
// `unlockedAtStartup`. An empty list has nothing missing and so counts as unlocked.
bool isItemUnlocked(const Value& rec) {
  std::string name = toText(rec["name"]);
  Value bought = player()["unlockedDollItems"];
  if (bought.isTable() && bought[rec["name"]] == Value(true)) {
    global("QF.debugPrint")(Value("unlocked! " + name));
    return true;
  }
  Value needs = rec["unlockedWithAchievements"];
  Table* ids = needs.asTable();
  if (!ids) return false;
  qfAssert(rec["cost"].isNil(), "dressup item " + name +
                                    " has both 'cost' and 'unlockedWithAchievements' fields; it "
                                    "should have one or the other");
  Value manager = player()["achievementManager"];
  bool missing = false;
  // The loop does not stop at the first gap, so the debug output names each missing achievement.
  // With two required and one achieved, `missing` becomes true and the item stays locked.
  for (size_t i = 1; i <= ids->length(); ++i) {
    Value id = ids->get(Value(double(i)));
    Value a = call(manager, "getAchievement", {id});
    if (!a.isTable())
      qfAssert(false, "Unknown achievement " + toText(id) + " for doll item " + name);
    // An unknown id is tested again here, so if execution continues past the assert it counts as
    // missing rather than as achieved.
    if (!a.isTable() || !a["achieved"].truthy()) {
      global("QF.debugPrint")(Value("item " + name + " missing achievement " + toText(id)));
      missing = true;
    }
  }
  return !missing;
}

// Can be run repeatedly, and switches the look both ways as the balance changes. The price must
// exceed the balance to count as too expensive: a cost of 50 with 50 diamonds gives frame 0 and
// white text, with 49 it gives frame 1 and red. Owned tiles and those without a numeric cost are
// left alone.
void updateCostVisuals(const Value& tile) {
  Value cost = tile[K::data]["cost"];
  if (tile[K::unlocked].truthy() || !cost.isNumber()) return;
  bool poor = cost.asNumber() > diamonds();
  setFrame(tile, poor ? 1 : 0);
  put(tile["priceIcon"], K::frame, poor ? 1 : 0);
  Value text = tile["priceText"];
  call(text, "setLayerColor", {Value(0), Value(poor ? 0xF73939 : 0xFFFFFF)});
  call(text, "setLayerColor", {Value(1), Value(poor ? 0x630036 : 0x1D1B76)});
}

// The record must already carry `isRight`, `leftY` and `rightY` from initTabItems, and the
// background its final height. The tile's y is its centre: with leftY 10 and a card 400 high, y is
// 10 + 200 + 30 = 240, which leaves a gap of 30 above the card.
void positionItem(const Value& tile, const Value& rec) {
  double h = nodeHeight(tile["background"]) / 2;
  bool right = rec["isRight"].truthy();
  put(tile, K::x, right ? 810 : 280);
  put(tile, K::y, rec[Value(right ? "rightY" : "leftY")].asNumber() + h + 30);
}

// The order matters. The record and the unlocked flag are stored first because updateCostVisuals
// reads both, the picture is sized before setFrame measures it, and the card has its height before
// positionItem halves it.
void setupTile(const Value& tile, const Value& rec) {
  put(tile, K::data, rec);
  bool owned = isItemUnlocked(rec) || rec["unlockedAtStartup"].truthy();
  put(tile, K::unlocked, owned);
  showPicture(tile["itemImage"], rec["menuImage"]);
  put(tile["priceText"], K::text, rec["cost"].isNil() ? Value("") : Value(toText(rec["cost"])));
  if (owned) {
    put(tile["overlay"], K::visible, false);
    setFrame(tile, 2);
  } else if (rec["cost"].isNumber()) {
    // updateCostVisuals also calls setFrame, so this branch gets its card size there. The overlay
    // stays visible to carry the price.
    updateCostVisuals(tile);
  } else {
    // Neither owned nor for sale: the item waits for achievements, so the lock takes the place of
    // the price.
    put(tile["overlay"], K::visible, false);
    put(tile["lock"], K::visible, true);
    setFrame(tile, 0);
  }
  // This is half the card height plus 14, which sets the price label across the card's lower edge.
  // For a picture 300 high that is 200 + 14 = 214 from the centre.
  put(tile["overlay"], K::y, (nodeHeight(tile["itemImage"]) + 100) / 2 + 14);
  positionItem(tile, rec);
  // Body items alone get a name banner, set 70 above the picture's lower edge. For a picture 300
  // high its y is 150 - 70 = 80.
  if (rec[K::category] == Value("body")) {
    put(tile["banner"], K::visible, true);
    put(tile["bannerText"], K::visible, true);
    call(tile["bannerText"], "setTextId", {rec["titleID"]});
    put(tile["banner"], K::y, nodeHeight(tile["itemImage"]) / 2 - 70);
  }
}

void installDressupItem() {
  scriptClass("DressupItem", "Button")
      .method<Button>("init",
                      [](Button& b, Args) {
                        // The parts are found once and kept as fields on the tile, which is what
                        // lets the functions above write tile["background"] and the like. The
                        // selection ray is not among them, so showSelected searches for it.
                        Value self = nodeValue(b);
                        for (const char* part : {"background", "itemImage", "lock", "overlay",
                                                 "priceText", "priceIcon", "banner", "bannerText"})
                          put(self, Value(part), sub(self, part));
                      })
      .method<Button>("isItemUnlocked",
                      [](Button&, Args a) -> Values { return {isItemUnlocked(arg(a, 0))}; })
      .method<Button>("setup", [](Button& b, Args a) { setupTile(nodeValue(b), arg(a, 0)); })
      .method<Button>("positionItem",
                      [](Button& b, Args a) { positionItem(nodeValue(b), arg(a, 0)); })
      .method<Button>("updateCostVisuals", [](Button& b, Args) { updateCostVisuals(nodeValue(b)); })
      .method<Button>("setFrame",
                      [](Button& b, Args a) { setFrame(nodeValue(b), int(arg(a, 0).asNumber())); })
      .method<Button>("onClick", [](Button& b, Args) {
        Value self = nodeValue(b);
        global("SpriteExt.playSample")(self, Value("sound/UI/button"));
        // The tile does not act itself but hands itself to the dialog that initTabItems stored in
        // it. An unlocked item is put on or taken off, a locked one opens the popup.
        call(self[K::dialog], self[K::unlocked].truthy() ? "selectItem" : "showPopup", {self});
      });
  globalTable("dialogs").rawset(Value("dressupItem"), tileDeclaration());
}

// ---- DressupDialog ----

Value getTab(const Value& self, int i) {
  return sub(self["tabs"], ("tab" + std::to_string(i)).c_str());
}

Value getCategory(const Value& self, int i) {
  return sub(self["items"], ("category" + std::to_string(i)).c_str());
}

// Gives 0 until a tab has been selected. Tabs count from 1, so 0 never matches a real tab, and
// selectTab uses it to tell that there is no old tab to switch off.
int activeTab(const Value& self) {
  return int(self[K::activeTabIndex].asNumber(0));
}

// The counts come from the category node, so initTabItems must have filled it first. With 3 owned
// of 12 the label reads "3/12".
void updateTabProgress(const Value& self, int i) {
  Value cat = getCategory(self, i);
  put(sub(getTab(self, i), "progress"), K::text,
      toText(cat[K::ownedItems]) + "/" + toText(cat[K::totalItems]));
}

// Fills two columns, odd records on the left and even ones on the right, with a separate running
// bottom for each so that cards of different heights stack without gaps. A card 400 high starting
// from 10 has its centre at 240, and the next card in that column starts from 520 if this one is
// locked, or 440 if it is owned.
void initTabItems(const Value& self, int i) {
  Value cat =
      call(self["items"], "addComponent",
           {decl({{"class", "GameNode"}, {"name", Value("category" + std::to_string(i))}})});
  put(self, Value("priceLabelHeight"), 80);
  double initialY = self["initialY"].asNumber(10);
  double left = initialY, right = initialY;
  int n = 0, owned = 0;
  Table* list = itemList(i).asTable();
  for (size_t j = 1; list && j <= list->length(); ++j) {
    Value rec = list->get(Value(double(j)));
    // Counted before the tile is built, so a record whose tile fails still keeps its place in the
    // left-right alternation and in the total.
    ++n;
    Ref<GameNode> made = buildNode(declaration("dialogs", "dressupItem"));
    if (!made) continue;
    Value tile = nodeValue(*made);
    asNode(cat)->addChild(made);
    // The node takes the item's name because selectTab and updateItemsCostVisuals find a tile
    // again by searching its category for that name. Names therefore have to be unique within a
    // list.
    made->name = toText(rec["name"]);
    put(tile, K::name, rec["name"]);
    put(tile, K::dialog, self);
    // Written before setup is called, since setup ends in positionItem, which reads the column and
    // its running bottom from the record. The record is the shared one from the global list, so
    // building the dialog again overwrites these values.
    put(rec, Value("index"), n);
    put(rec, Value("isRight"), n % 2 == 0);
    put(rec, Value("leftY"), left);
    put(rec, Value("rightY"), right);
    call(tile, "setup", {rec});
    bool isOwned = tile[K::unlocked].truthy();
    double bottom = tile[K::y].asNumber() + nodeHeight(tile["background"]) / 2 + 80;
    // The 80 just added is room for the price label below the card. An owned tile shows no label,
    // so the next one moves up by that much.
    if (isOwned) bottom -= 80;
    (n % 2 == 0 ? right : left) = bottom;
    if (isOwned) ++owned;
  }
  put(self, Value("itemLeftY"), left);
  put(self, Value("itemRightY"), right);
  // The taller column decides how far the category scrolls. selectTab reads this when it sizes the
  // scroll area.
  put(cat, K::totalHeight, std::max(left, right));
  put(cat, K::totalItems, n);
  put(cat, K::ownedItems, owned);
  // Categories are built hidden in the same place, and selectTab shows one at a time.
  put(cat, K::visible, false);
}

// Selecting the open tab again does nothing, so its scroll position is kept. Otherwise the old
// tab's background and category are switched off before activeTabIndex changes, as afterwards the
// old index is no longer stored.
void selectTab(const Value& self, int i) {
  int was = activeTab(self);
  if (was == i) return;
  if (was > 0) {
    Value bg = sub(getTab(self, was), "tab_bg");
    put(bg, K::image, kTabImage);
    put(bg, K::frame, 1);
    put(getCategory(self, was), K::visible, false);
  }
  put(self, K::activeTabIndex, i);
  Value bg = sub(getTab(self, i), "tab_bg");
  put(bg, K::image, kTabImage);
  put(bg, K::frame, 0);
  Value cat = getCategory(self, i);
  put(cat, K::visible, true);
  Value panel = self["items"];
  // The panel is shared by the categories, so it goes back to the top and takes the new content
  // height. A total of 2000 gives 2100 - 60 = 2040, while a short list of 500 is raised to the
  // panel's 1236 and gives 1176.
  put(panel["scrollArea"], K::y, 0);
  put(panel, Value("scrollAreaHeight"),
      std::max(cat[K::totalHeight].asNumber(0) + 100, 1236.0) - 60);
  Value doll = self["doll"];
  Table* list = itemList(i).asTable();
  // The highlight is worked out from what the doll wears, not from earlier clicks, so the doll
  // must be dressed before the first tab is selected. If several items of the list are worn, each
  // lights up and the last one becomes activeItem.
  for (size_t j = 1; list && j <= list->length(); ++j) {
    Value rec = list->get(Value(double(j)));
    if (!call(doll, "isEquipped", {rec["name"]}).truthy()) continue;
    Value tile = sub(cat, toText(rec["name"]).c_str());
    if (!tile.isTable()) continue;
    put(self, K::activeItem, tile);
    showSelected(tile, true);
  }
}

// Builds one tab per entry of `dollCategories`, or none if that is not a table. Tabs are 200 apart
// and 180 high, which leaves 20 between them. The category is filled before the progress label is
// written, because the label reads its counts.
void initTabs(const Value& self) {
  Table* lists = global("dollCategories").asTable();
  int count = lists ? int(lists->length()) : 0;
  for (int i = 1; i <= count; ++i) {
    Value tab = call(self["tabs"], "addChild",
                     {withChildren(decl({{"class", "Button"},
                                         {"name", Value("tab" + std::to_string(i))},
                                         {"y", 200 * i},
                                         {"width", 180},
                                         {"height", 180},
                                         {"setup", "btn"}}),
                                   {sprite("tab_bg", kTabImage, {{"frame", 1}}),
                                    sprite("tab_icon", str(kMeta, "tab_icon_" + std::to_string(i)),
                                           {{"anchor", "top"}}),
                                    decl({{"class", "Label"},
                                          {"name", "progress"},
                                          {"text", "0/0"},
                                          {"setup", "txt_title_small"},
                                          {"textSize", 36},
                                          {"align", "center"}})})});
    // If addChild hands back no table, the new tab is found by its name, so that the click handler
    // below still gets attached.
    if (!tab.isTable()) tab = getTab(self, i);
    // The index is captured by value, so each handler keeps its own tab number after the loop has
    // moved on.
    put(tab, K::onClick, fn([self, i](Args) { selectTab(self, i); }));
    initTabItems(self, i);
    updateTabProgress(self, i);
  }
}

// An empty slot is stored as nil rather than as an empty name. loadEquippedItem skips nil, so it
// never asks the doll to put on an item without a name.
void saveEquipStateForSlot(const Value& self, const Value& slot) {
  std::string name = toText(call(self["doll"], "itemInSlot", {slot}));
  put(ensureTable("equippedDollItems"), slot, name.empty() ? Value() : Value(name));
}

// The six slots are all read back from the doll, not just the one clicked, so if putting on one
// item changes another slot, the profile follows. This updates the profile in memory, and writing
// to disk is left to the caller.
void saveEquipState(const Value& self) {
  ensureTable("equippedDollItems");
  for (const char* slot : kSaveOrder) saveEquipStateForSlot(self, Value(slot));
}

// A click toggles the item: worn things come off, others go on. The body is the exception and can
// be replaced but not removed, so clicking the worn one returns before anything is changed or
// saved.
void selectItem(const Value& self, const Value& tile) {
  Value doll = self["doll"], rec = tile[K::data];
  Value name = rec["name"], slot = rec[K::category];
  bool worn = call(doll, "isEquipped", {name}).truthy();
  if (worn && slot == Value("body")) return;
  // The old highlight goes first. When the worn tile itself is clicked, this is also what removes
  // its own highlight, as the branch below only clears the slot and activeItem.
  if (Value active = self[K::activeItem]; active.isTable()) showSelected(active, false);
  if (worn) {
    call(doll, "clearSlot", {slot});
    put(self, K::activeItem, Value());
    saveEquipState(self);
  } else {
    global("SpriteExt.playSample")(self, Value("sound/UI/sparkles"));
    track("clothes_tried", "&item=" + toText(name));
    call(doll, "equipItem", {name});
    saveEquipState(self);
    put(self, K::activeItem, tile);
    showSelected(tile, true);
    call(doll, "addChild",
         {decl({{"class", "ParticleEffect"},
                {"name", "itemEquippedFX"},
                {"library", "particles/effectsUI"},
                {"emitter", "dressUpDollChange"},
                {"x", 210},
                {"y", 1100},
                {"scale", 2},
                {"playing", true},
                {"blendMode", "blend"},
                {"speedMultiplier", 1},
                {"anchor", "center"}})});
  }
  call(player(), "saveToDisk");
}

// Reads the profile, not the doll, so saveEquipState has to come first, as it does in
// cameraClicked. Empty slots keep their key: an outfit with only a body x starts
// "&body=x&accessory=&shoes=".
std::string outfitString() {
  std::string s;
  Value worn = player()["equippedDollItems"];
  for (const char* slot : kLoadOrder) {
    Value v = worn.isTable() ? worn[Value(slot)] : Value();
    s += std::string("&") + slot + "=" + (v.isNil() ? "" : toText(v));
  }
  return s;
}

// Only the open tab is refreshed. Hidden tabs catch up when they are opened, because tick also
// calls this after a change of tab.
void updateItemsCostVisuals(const Value& self) {
  int i = activeTab(self);
  Value cat = getCategory(self, i);
  Table* list = itemList(i).asTable();
  for (size_t j = 1; list && j <= list->length(); ++j) {
    Value tile = sub(cat, toText(list->get(Value(double(j)))["name"]).c_str());
    if (tile.isTable() && !tile[K::unlocked].truthy()) call(tile, "updateCostVisuals");
  }
}

// The stage gets its doll and its tracking string before it opens. The activeItem passed along may
// be nil, for instance after the player has taken an item off.
void openStage(const Value& self) {
  Value stage = call(global("scene"), "createDialog", {Value("shareDress")});
  if (!stage.isTable()) return;
  call(stage, "createDollForScreenShot", {self[K::activeItem]});
  put(stage, Value("outfitTrackingString"), outfitString());
  invoke(global("scene"), "openDialog", stage);
}

// The outfit is saved first because openStage, called by the last animation step, builds its
// tracking string from the profile. The flash is not started here: doFlash asks the next tick for
// it, while the steps play the two sounds and then open the stage.
void cameraClicked(const Value& self) {
  track("picture_taken", "");
  put(self, K::doFlash, true);
  saveEquipState(self);
  Value receive = self["functionWhenReceiveScreenshot"];
  animateSteps(asNode(self),
               {decl({{"duration", 100}}), decl({{"sound", "sound/crv4/metagame/take_picture_01"}}),
                decl({{"duration", 700}}), decl({{"sound", "sound/crv4/metagame/take_picture_02"}}),
                decl({{"call", receive}})});
}

void tick(const Value& self) {
  double d = diamonds();
  int tab = activeTab(self);
  // The counter and prices are redone only when the balance or the tab differs from the last
  // tick's. Both remembered values are unset at first, so the first tick always refreshes.
  if (self[K::seenDiamonds] != Value(d) || self[K::seenTab] != Value(tab)) {
    put(self["diamondCounter"], K::text, numberText(d));
    updateItemsCostVisuals(self);
    put(self, K::seenDiamonds, d);
    put(self, K::seenTab, tab);
  }
  if (!self[K::doFlash].truthy()) return;
  // Cleared before the flash is started, so one press of the camera gives one flash and not one
  // per tick.
  put(self, K::doFlash, false);
  Value doll = self["doll"];
  Value flash = fn(
      [doll](Args) {
        // The doll is turned into a node when the step runs, not when it is queued, and without a
        // node the flash is skipped.
        GameNode* n = asNode(doll);
        if (!n) return;
        animateSteps(n, {decl({{"particle", "particles/effectsUI"},
                               {"emitter", "photoFlash"},
                               {"ex", -400},
                               {"ey", 150}})});
      },
      "photoFlash");
  animateSteps(asNode(self), {decl({{"duration", 0}}), decl({{"call", flash}})});
}

// The collection is designed for a width of 2962 and scales with the screen. At 2962 the scale is
// 1 and x is 2162 before the aspect-ratio offset is taken off; at 1481 the scale is 0.5 and x is
// 1081 before it.
void layoutDressup(const Value& self) {
  double w = screen().unitWidth, s = w / 2962;
  Value ui = self["collection"];
  put(ui, K::x, w - 800 * s - lerpBasedOnAR(0, 100));
  put(ui, K::scale, s);
}

// The order of steps carries dependencies: the parts are stored as fields before getTab and
// getCategory read them, the scroll node is created before categories are added to the panel, and
// the doll is dressed before selectTab looks for worn items.
void initDressup(Dialog& d) {
  Value self = nodeValue(d);
  for (const char* part : {"background", "tabs", "items", "scrollbar"})
    put(self, Value(part), sub(self, part));
  put(self, Value("collection"), sub(self, "collectionUI"));
  call(self["items"], "createScrollNode", {Value(false)});
  put(self["items"], Value("verticalScroll"), self["scrollbar"]);
  ensureTable("unlockedDollItems");
  Value doll = sub(self, "doll");
  put(self, Value("doll"), doll);
  // The base body goes on before the saved outfit, so a saved body is equipped after it.
  call(doll, "equipItem", {Value(kBaseBody)});
  loadEquippedItems(doll);
  put(self, Value("initialY"), 10);
  put(self, Value("priceLabelHeight"), 80);
  // Kept as a field because cameraClicked reads it from there and runs it as the last step of its
  // animation.
  put(self, Value("functionWhenReceiveScreenshot"),
      fn([self](Args) { openStage(self); }, "functionWhenReceiveScreenshot"));
  initTabs(self);
  selectTab(self, 1);
  put(self, Value("diamondCounter"), sub(self, "diamondCounter"));
  put(self["diamondCounter"], K::text, numberText(diamonds()));
  put(self, Value("exitButton"), sub(self, "exit"));
  put(self, Value("cameraButton"), sub(self, "camera"));
  // The field refers to the whole diamond button, not to the plus sprite of the same name inside
  // it, so a click on the counter opens the purchase dialog as well.
  put(self, Value("buyDiamondButton"), sub(self, "diamondUI"));
  put(self["exitButton"], K::onClick, fn([self](Args) { call(self, "close"); }));
  put(self["cameraButton"], K::onClick, fn([self](Args) { cameraClicked(self); }));
  put(self["buyDiamondButton"], K::onClick, fn([](Args) { openDialog("buy_diamonds"); }));
  put(self, K::doFlash, false);
  layoutDressup(self);
}

int index(Args a) {
  return int(arg(a, 0).asNumber());
}

// The methods are thin wrappers that make the functions above callable by name. The tiles depend
// on this: their onClick calls "selectItem" or "showPopup" on the dialog, so those names must stay
// in step.
void installDressup() {
  scriptClass("DressupDialog", "TorDialog")
      .method<Dialog>("init", [](Dialog& d, Args) { initDressup(d); })
      .method<Dialog>("onTick", [](Dialog& d, Args) { tick(nodeValue(d)); })
      .method<Dialog>("layout", [](Dialog& d, Args) { layoutDressup(nodeValue(d)); })
      .method<Dialog>("loadEquippedItem",
                      [](Dialog& d, Args a) { loadEquippedItem(nodeValue(d)["doll"], arg(a, 0)); })
      .method<Dialog>("loadEquippedItems",
                      [](Dialog& d, Args) { loadEquippedItems(nodeValue(d)["doll"]); })
      .method<Dialog>("initTabs", [](Dialog& d, Args) { initTabs(nodeValue(d)); })
      .method<Dialog>("initTabItems",
                      [](Dialog& d, Args a) { initTabItems(nodeValue(d), index(a)); })
      .method<Dialog>("selectTab", [](Dialog& d, Args a) { selectTab(nodeValue(d), index(a)); })
      .method<Dialog>("getTab",
                      [](Dialog& d, Args a) -> Values { return {getTab(nodeValue(d), index(a))}; })
      .method<Dialog>(
          "getActiveTab",
          [](Dialog& d, Args) -> Values { return {getTab(nodeValue(d), activeTab(nodeValue(d)))}; })
      .method<Dialog>(
          "getCategory",
          [](Dialog& d, Args a) -> Values { return {getCategory(nodeValue(d), index(a))}; })
      .method<Dialog>("getActiveCategory",
                      [](Dialog& d, Args) -> Values {
                        return {getCategory(nodeValue(d), activeTab(nodeValue(d)))};
                      })
      .method<Dialog>("selectItem", [](Dialog& d, Args a) { selectItem(nodeValue(d), arg(a, 0)); })
      .method<Dialog>("showPopup",
                      [](Dialog&, Args a) {
                        Value popup =
                            call(global("scene"), "createDialog", {Value("dressupPopup")});
                        if (!popup.isTable()) return;
                        // The popup is given the clicked tile before it opens, so it already knows
                        // its item when it appears.
                        call(popup, "setup", {arg(a, 0)});
                        invoke(global("scene"), "openDialog", popup);
                      })
      .method<Dialog>("increaseActiveTabProgress",
                      [](Dialog& d, Args) {
                        Value self = nodeValue(d);
                        Value cat = getCategory(self, activeTab(self));
                        // Adds one without recounting the tiles, so it must be called once per
                        // newly owned item. The label is then rewritten from the new count.
                        put(cat, K::ownedItems, cat[K::ownedItems].asNumber(0) + 1);
                        updateTabProgress(self, activeTab(self));
                      })
      .method<Dialog>("updateTabProgress",
                      [](Dialog& d, Args a) { updateTabProgress(nodeValue(d), index(a)); })
      .method<Dialog>("updateItemsCostVisuals",
                      [](Dialog& d, Args) { updateItemsCostVisuals(nodeValue(d)); })
      .method<Dialog>("saveEquipStateForSlot",
                      [](Dialog& d, Args a) { saveEquipStateForSlot(nodeValue(d), arg(a, 0)); })
      .method<Dialog>("saveEquipState", [](Dialog& d, Args) { saveEquipState(nodeValue(d)); })
      .method<Dialog>("createOutfitTrackingString",
                      [](Dialog&, Args) -> Values { return {Value(outfitString())}; })
      .method<Dialog>("getEquippedSlotItemName", [](Dialog&, Args a) -> Values {
        Value worn = player()["equippedDollItems"];
        Value v = worn.isTable() ? worn[arg(a, 0)] : Value();
        // An empty slot is reported as an empty string, so callers can use the result as text
        // without testing for nil.
        return {v.isNil() ? Value("") : v};
      });
  globalTable("dialogs").rawset(Value("dressup"), dressupDeclaration());
}

}  // namespace

// The item content is loaded before the classes are registered, and a failed load is reported
// through the assert with the loader's own message. The item lists are not read here but when a
// dialog builds its tabs.
void installDressupDialog() {
  ContentResult r = doContent("metagame\\doll_items");
  qfAssert(r.ok, r.error);
  installDressupItem();
  installDressup();
}

}  // namespace lo
