// DeleteSlotDialog: "delete_slot", a row of the saved profiles as slot tiles; the chosen one is
// deleted on request. The deletion names the profile by its id, taken from the chosen entry of
// `playersSlotInfo`, never by its place in the row.
#include <string>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/scene.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/register.h"

namespace lo {

namespace {

using namespace front_end;

const char* const kClass = "DeleteSlotDialog";
// The middle of the 1500 wide dialog, and the distance between neighbouring tiles that the
// centring of the row counts on.
constexpr double kCentre = 750, kTilePitch = 274;

// The y of 610 equals the dialog's height, so the buttons sit at its lower edge. With their places
// 600 apart and a width of 400, 200 units stay free between them.
Value rowButton(const char* name, double x, const char* image, const char* labelPreset,
                const char* textId) {
  return withChildren(decl({{"class", "Button"},
                            {"name", name},
                            {"x", x},
                            {"y", 610},
                            {"width", 400},
                            {"height", 120},
                            {"image", image},
                            {"setup", "btn"}}),
                      {decl({{"class", "Label"}, {"setup", labelPreset}, {"textId", textId}})});
}

// init finds the two buttons and avatarRoot by these names, so they must match its lookups. The
// tiles are not declared here; they are added to avatarRoot when the dialog is shown.
Value declaration() {
  return withChildren(
      decl({{"class", kClass},
            {"name", "DeleteSlotDialog"},
            {"minWidth", 1500},
            {"minHeight", 610},
            {"autoCenter", true},
            {"scale", 1}}),
      {decl({{"class", "BorderSprite"},
             {"name", "background"},
             {"anchor", "topLeft"},
             {"width", 1500},
             {"height", 610},
             {"image", "images/gui/crvdialog/dialog_slice"},
             {"border", 52}}),
       decl({{"class", "Sprite"},
             {"name", "HEADER_SHADOW"},
             {"image", "images/gui/common_components/title_shadow"},
             {"x", kCentre},
             {"y", 30},
             {"tag", 31338}}),
       decl({{"class", "Label"},
             {"name", "HEADER"},
             {"x", kCentre},
             {"y", 0},
             {"setup", "txt_title"},
             {"tag", 31337},
             {"textId", "DELETE_SLOT_DIALOG_HEADER"}}),
       decl({{"class", "Label"},
             {"name", "MESSAGE"},
             {"x", kCentre},
             {"y", 110},
             {"anchor", "top"},
             {"align", "center"},
             {"wrapStyle", "word"},
             {"maxWidth", 1500 - 160},
             {"setup", "txt"},
             {"textSize", messageTextSize()},
             {"textId", "DELETE_SLOT_DIALOG_TEXT"}}),
       decl({{"class", "GameNode"},
             {"name", "avatarRoot"},
             {"x", kCentre},
             {"y", 375},
             {"anchor", "center"}}),
       withChildren(decl({{"class", "GameNode"}, {"name", "DeleteSlotDialog_buttonRow"}}),
                    {rowButton("BUTTON_CANCEL", kCentre - 300, "images/gui/btn", "txt_button",
                               "DELETE_SLOT_DIALOG_CANCEL"),
                     rowButton("BUTTON_DELETE", kCentre + 300, "images/gui/btn_green",
                               "txt_button_green", "DELETE_SLOT_DIALOG_DELETE")})});
}

// Turns the index from 0 used by the tiles into the key from 1 used by the list. With nothing
// selected, -1 becomes key 0, where the list has no entry, so callers have to test for a table.
Value slotEntry(double index) {
  Value slots = global("playersSlotInfo");
  return slots.isTable() ? slots[Value(index + 1)] : Value();
}

// The entry is fetched before the list is changed, and the players are refreshed before the start
// dialog redraws its slots from them. Without a valid selection only the deletion is skipped: the
// refreshes, the callback and the closing still happen.
void onDelete(Dialog& d, Args) {
  Value me = self(d);
  Value entry = slotEntry(number(me, "selected", -1));
  if (entry.isTable()) sceneCall("deletePlayer", {entry["id"]});
  sceneCall("refreshPlayers");
  if (Dialog* title = scenes().findDialog("start_dialog"))
    if (self(*title)["RefreshSlotUI"].isCallable()) invoke(self(*title), "RefreshSlotUI");
  // The callback gets this dialog as its argument and runs before it closes, so it can still read
  // the dialog's fields, such as selected.
  if (Value callback = me["deleteCallback"]; callback.isCallable()) callback(me);
  closeDialog(d);
}

// Rebuilds the whole row, which is also how a changed selection becomes visible. Tiles are told
// their index from 0, while the list is read from 1.
void refreshSlotUI(Dialog& d, Args) {
  Value me = self(d);
  Value root = me["slotRoot"];
  global("ClearSlots")(root);
  Value slots = global("playersSlotInfo");
  int n = slots.isTable() ? slots.asTable()->length() : 0;
  for (int k = 1; k <= n; ++k) invoke(me, "AddDeletePlayerSlotUI", slots[Value(k)]["id"], k - 1);
  // Shifts the root left by half of the row's extent, so that tiles 274 apart are centred on 750.
  // For three tiles the root goes to 476, which puts them at 476, 750 and 1024; a single tile
  // stays at 750.
  put(root, "x", kCentre - kTilePitch * (n - 1) * 0.5);
}

// Takes the profile's id and its index in the row. The id goes to the tile as avatarIndex, and the
// tile is marked selected if the index matches; -1 matches no tile, so at first none is marked.
void addSlot(Dialog& d, Args a) {
  Value me = self(d);
  Value tile = first(invoke(me["slotRoot"], "addChild", Value("ProfileSlotButton")));
  if (!tile.isTable()) return;
  double index = arg(a, 1).asNumber();
  invoke(tile, "setup",
         decl({{"index", index},
               {"avatarIndex", arg(a, 0)},
               {"selected", index == number(me, "selected", -1)}}));
  // Kept on the tile because onSlotClick receives only the clicked tile and reads the index back
  // from it.
  put(tile, "slotIndex", index);
  onClick(tile, kClass, "onSlotClick");
}

// The index must be read before the refresh, which removes every tile, including the clicked one,
// and builds new ones. A choice is also what enables the delete button.
void onSlotClick(Dialog& d, Args a) {
  Value me = self(d);
  put(me, "selected", number(arg(a, 0), "slotIndex", -1));
  put(me["buttonDelete"], "enabled", true);
  invoke(me, "RefreshSlotUI");
}

}  // namespace

// The methods call each other through script by name, so the names registered here must match
// those in the invoke and onClick calls.
void installDeleteSlotDialog() {
  scriptClass(kClass, "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        Value me = self(d);
                        lookUp(me, {{"buttonCancel", "BUTTON_CANCEL"},
                                    {"buttonDelete", "BUTTON_DELETE"},
                                    {"slotRoot", "avatarRoot"}});
                        // init clears the callback, so setDeleteCallback has to be called after
                        // it.
                        put(me, "deleteCallback", Value());
                        put(me, "selected", -1);
                        onClick(me["buttonDelete"], kClass, "onDelete");
                        onClick(me["buttonCancel"], kClass, "close");
                      })
      .method<Dialog>("setDeleteCallback",
                      [](Dialog& d, Args a) { put(self(d), "deleteCallback", arg(a, 0)); })
      .method<Dialog>("onShow",
                      [](Dialog& d, Args) {
                        // Delete stays disabled until a tile is clicked, so a newly shown dialog
                        // can't be confirmed by accident.
                        put(self(d)["buttonDelete"], "enabled", false);
                        invoke(self(d), "RefreshSlotUI");
                      })
      .method<Dialog>("onDelete", onDelete)
      .method<Dialog>("RefreshSlotUI", refreshSlotUI)
      .method<Dialog>("AddDeletePlayerSlotUI", addSlot)
      .method<Dialog>("onSlotClick", onSlotClick);
  globalTable("dialogs").rawset(Value("delete_slot"), declaration());
  // Removes every slot tile under a node.
  setGlobal("ClearSlots",
            fn(
                [](Args a) {
                  GameNode* root = asNode(arg(a, 0));
                  if (!root) return;
                  // The tiles are gathered first because removing a child changes the list being
                  // walked; the references also keep each tile alive through its own removal.
                  // Children of other classes stay in place.
                  std::vector<Ref<GameNode>> tiles;
                  for (const auto& c : root->children())
                    if (derivesFrom(Value(static_cast<Table*>(c.get())), "ProfileSlotButton"))
                      tiles.push_back(c);
                  for (auto& t : tiles) t->remove();
                },
                "ClearSlots"));
}

}  // namespace lo
