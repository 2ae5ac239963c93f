// ChangePlayerDialog: the profile chooser "change_player", five avatar buttons with their level
// numbers and OK, Cancel and Reset (after a confirmation); and ProfileSlotButton, the compact
// avatar tile that places itself in a row of tiles, in one row or two.
#include <string>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/register.h"

namespace lo {

namespace {

using namespace front_end;

// The declaration, the class registration and the click bindings share this string. They have to
// agree, because handlers are bound by class and method name.
const char* const kClass = "ChangePlayerDialog";
// The negative spacing makes neighbouring tiles overlap: each one starts 344 - 70 = 274 units
// after the one before.
constexpr double kSlotSize = 344, kSlotSpacing = -70;
// Works out to 152 - 22.5 - 47 = 82.5, measured from the tile's centre.
constexpr double kSlotLabelY = (kSlotSize - 40) / 2 - 22.5 - 47;
// The name label's size where nothing sets SlotUILabelSize: that of the avatar button's name.
constexpr double kDefaultSlotLabelSize = 45;
// Outline colours of the avatar names, indexed by avatar number minus one. slotSetup checks the
// number against 1 to 5 first, so a sixth avatar needs an entry here and a wider check there.
const double kAvatarOutline[] = {0xD5468B, 0x278BB8, 0x3B6601, 0xF2810B, 0x084069};

// Does no range check of its own: 3 gives "images/gui/screen_start/avatar_3", and the caller has
// to keep the number within the existing pictures.
std::string avatarImage(int i) {
  return "images/gui/screen_start/avatar_" + std::to_string(i);
}

// Builds a button whose frame picture has the button's own size. Nodes passed in `more` are
// appended after the frame and the label, which is how the reset button gets its icon.
Value frameButton(const char* name, double x, double y, const char* image, const char* label,
                  const char* textId, double width, std::initializer_list<Value> more = {}) {
  Value b = withChildren(
      decl({{"class", "Button"},
            {"name", name},
            {"x", x},
            {"y", y},
            {"width", width},
            {"height", 114},
            {"setup", "btn"}}),
      {decl({{"class", "BorderSprite"},
             {"image", std::string("images/gui/common_components/") + image},
             {"width", width},
             {"height", 114}}),
       decl({{"class", "Label"}, {"name", label}, {"textId", textId}, {"setup", "outline"}})});
  for (const Value& m : more) b["children"].asTable()->push(m);
  return b;
}

Value chooserDeclaration() {
  Value d = withChildren(decl({{"class", kClass},
                               {"minWidth", 1600},
                               {"minHeight", 700},
                               {"autoCenter", true},
                               {"anchor", "center"}}),
                         {decl({{"class", "BorderSprite"},
                                {"image", "images/gui/common_components/pu_bg_blueb"},
                                {"width", 1600},
                                {"height", 700},
                                {"border", 52}}),
                          decl({{"class", "Label"},
                                {"textId", "PLAYER_SELECT"},
                                {"setup", "outline_small"},
                                {"y", -300}})});
  Table& parts = *d["children"].asTable();
  // The names must match those setupProfileButtons looks up. The x positions run -600, -300, 0,
  // 300, 600, so the 280 wide buttons stay 20 units apart around the centre.
  for (int i = 1; i <= 5; ++i)
    parts.push(decl({{"class", "AvatarButton"},
                     {"name", "profileButton" + std::to_string(i)},
                     {"setup", "silent_btn"},
                     {"x", -900 + 300 * i},
                     {"y", -60},
                     {"width", 280},
                     {"height", 280}}));
  parts.push(frameButton("okButton", 500, 270, "btn_rect_green", "okButton_label", "BTN_OK", 400));
  parts.push(frameButton("resetButton", 0, 170, "btn_rect_purple", "resetButton_label",
                         "RESET_PROFILE", 700,
                         {decl({{"class", "Sprite"},
                                {"image", "images/gui/dialog_settings/delete_icon"},
                                {"x", -300}})}));
  parts.push(frameButton("cancelButton", -500, 270, "btn_rect_purple", "cancelButton_label",
                         "BTN_CANCEL", 400));
  return d;
}

// Finds a profile's button by id. This works because the table is filled in order from 1, so
// position and id are the same number. Before the table exists the result is nil.
Value button(const Value& me, const Value& id) {
  Value buttons = me["profileButtons"];
  return buttons.isTable() ? buttons[id] : Value();
}

// Matches players to buttons by their id and not by their place in the list, so the list may be in
// a different order or have gaps. A player whose id has no button is skipped.
void updateProfilesLevel(Dialog& d, Args) {
  Value me = self(d);
  Value players = qfCall("players");
  // Script tables count from 1, hence the start value and the inclusive end. The table check comes
  // first, so asTable() is not reached for a nil list.
  for (size_t i = 1; players.isTable() && i <= players.asTable()->length(); ++i) {
    Value p = players[Value(i)];
    Value b = button(me, p["id"]);
    if (!b.isTable()) continue;
    Value n =
        first(invoke(global("gameInfo"), "getLevelNumber", p["season"], p["chapter"], p["level"]));
    invoke(b, "updateLevel", n);
  }
}

// Collects the five buttons, fills in their levels and marks the active player's one. The order
// matters: updateProfilesLevel and button() both read "profileButtons", so it must be stored
// before either runs.
void setupProfileButtons(Dialog& d, Args) {
  Value me = self(d);
  auto buttons = Table::make();
  for (int i = 1; i <= 5; ++i) {
    Value b = child(me, ("profileButton" + std::to_string(i)).c_str());
    // All five buttons share one handler, which tells them apart by the button it receives as its
    // first argument.
    onClick(b, kClass, "onProfileButtonClick");
    invoke(b, "updateProfileId", i);
    // Set to true once the profile has been reset from this dialog. The Reset, OK and Cancel paths
    // all read it.
    put(b, "reseted", false);
    buttons->push(b);
  }
  put(me, "profileButtons", Value(buttons));
  invoke(me, "updateProfilesLevel");
  Value current = button(me, global("player.id"));
  put(me, "currentProfile", current);
  invoke(current, "setSelected", true);
}

// Moves the highlight and remembers the choice, nothing more. The player is not switched until OK,
// so Cancel can drop the choice.
void onProfileButtonClick(Dialog& d, Args a) {
  Value me = self(d), clicked = arg(a, 0);
  if (clicked == me["currentProfile"]) return;
  invoke(me["currentProfile"], "setSelected", false);
  invoke(clicked, "setSelected", true);
  put(me, "currentProfile", clicked);
}

void onOkButtonClick(Dialog& d, Args) {
  Value current = self(d)["currentProfile"];
  // A switch is needed for a different profile, but also for the active one after a reset. With
  // player 2 active, choosing 4 calls changePlayer with 4, while keeping an unreset 2 just closes
  // the dialog.
  if (current.isTable() && (current["reseted"].truthy() || current["id"] != global("player.id")))
    sceneCall("changePlayer", {current["id"]});
  closeDialog(d);
}

void onCancelButtonClick(Dialog& d, Args) {
  Value id = global("player.id");
  // Cancel drops the selection, but a confirmed reset has already been carried out. If it hit the
  // active player, changePlayer is called with the same id; a reset of another profile needs no
  // switch here.
  if (button(self(d), id)["reseted"].truthy()) sceneCall("changePlayer", {id});
  closeDialog(d);
}

// Yes on "RESET2": the chooser of the confirmation is the open change_player dialog.
Value resetConfirmed() {
  // The function captures nothing and finds the chooser when Yes is pressed, so it does not depend
  // on a dialog reference taken earlier.
  return fn(
      [](Args) {
        Value chooser;
        if (Dialog* c = scenes().findDialog("change_player")) chooser = self(*c);
        Value current = chooser.isTable() ? chooser["currentProfile"] : Value();
        // The flag limits each profile to one reset per set-up of the buttons: a second Yes on the
        // same profile skips this block.
        if (current.isTable() && !current["reseted"].truthy()) {
          put(current, "reseted", true);
          qfCall("resetPlayer", {current["id"]});
          // Rereads the players after the reset so that the numbers on the buttons follow.
          invoke(chooser, "updateProfilesLevel");
        }
        // Stands outside the check above, so the confirmation closes even when no reset was
        // carried out.
        if (chooser.isTable())
          if (Dialog* confirm = asDialog(chooser["resetDialog"])) closeDialog(*confirm);
      },
      "yes");
}

// Only asks the question; the reset itself waits in the "yes" function.
void onResetButtonClick(Dialog& d, Args) {
  Values made = sceneCall("createYesNoDialog", {Value("RESET2")});
  Value confirm = made.empty() ? Value() : made[0];
  // Stored before the check, so a failed creation leaves nil here and not an earlier confirmation.
  put(self(d), "resetDialog", confirm);
  if (!confirm.isTable()) return;
  // Has to be in place before the dialog opens, since it is what the answer runs.
  put(confirm, "yes", resetConfirmed());
  sceneCall("openDialog", {confirm});
}

// ---- ProfileSlotButton ----

Value slotDeclaration() {
  // The level badge starts hidden and sits up and left of the centre, at -120.4 on both axes. The
  // name label is not declared here, because slotSetup adds it only for tiles with an avatar.
  return withChildren(decl({{"class", "ProfileSlotButton"},
                            {"visible", true},
                            {"width", kSlotSize},
                            {"height", kSlotSize}}),
                      {decl({{"class", "Sprite"},
                             {"name", "slotBackground"},
                             {"width", kSlotSize},
                             {"height", kSlotSize},
                             {"border", 48},
                             {"image", "images/gui/screen_start/avatar_background_regular"},
                             {"anchor", "center"}}),
                       decl({{"class", "Sprite"}, {"name", "slotAvatar"}, {"anchor", "center"}}),
                       withChildren(decl({{"class", "Sprite"},
                                          {"name", "slotLevel"},
                                          {"visible", false},
                                          {"image", "images/gui/screen_start/avatar_level_blimp"},
                                          {"anchor", "center"},
                                          {"x", kSlotSize * -0.35},
                                          {"y", kSlotSize * -0.35}}),
                                    {decl({{"class", "Label"},
                                           {"name", "slotLevelLabel"},
                                           {"font", "fonts/corvella_number_large"},
                                           {"textSize", 40}})})});
}

// Places and fills one tile from a parameter table. Without a table the tile keeps its declared
// state; missing single entries fall back one by one.
void slotSetup(GameNode& tile, Args a) {
  Value me = self(tile), params = arg(a, 0);
  if (!params.isTable()) return;
  double index = params["index"].asNumber(0);
  tile.x = (kSlotSize + kSlotSpacing) * index;
  tile.y = 0;
  // In two rows, indexes 0 to 2 stay in the first and the rest move below, shifted by half a tile.
  // Index 4 lands at x = 274 * 1 + 172 = 446, y = 314.
  if (params["twoRows"].truthy() && index > 2) {
    tile.x = (kSlotSize + kSlotSpacing) * (index - 3) + kSlotSize / 2;
    tile.y = kSlotSize - 30;
  }
  if (!params["level"].isNil()) {
    put(me["slotLevel"], "visible", true);
    std::string format = getText("SAVE_SLOT_LEVEL_FMT");
    // Getting the key itself back is taken as a missing text, and the plain number is shown
    // instead.
    if (format == "SAVE_SLOT_LEVEL_FMT") format = "%d";
    put(me["slotLevelLabel"], "text", qfCall("printfText", {Value(format), params["level"]}));
  }
  if (params["selected"].truthy())
    put(me["slotBackground"], "image", "images/gui/screen_start/avatar_background_selected");
  Value avatar = params["avatarIndex"];
  int n = int(avatar.asNumber(0));
  // A missing avatar index counts as 0 and ends here with the plus picture. The return also keeps
  // the colour lookup below within its five entries.
  if (n < 1 || n > 5) {
    put(me["slotAvatar"], "image", "images/gui/screen_start/avatar_plus");
    return;
  }
  put(me["slotAvatar"], "image", avatarImage(n));
  Value size = global("SlotUILabelSize");
  std::string nameId = "AVATAR_NAME_" + std::to_string(n);
  invoke(me, "addChild",
         decl({{"class", "Label"},
               {"name", "slotLabel"},
               {"y", global("SlotUILabelY").asNumber(kSlotLabelY)},
               {"anchor", "center"},
               {"font", "fonts/corvella_content"},
               {"color0", 0xFFFFFF},
               {"color1", kAvatarOutline[n - 1]},
               {"textSize", size.isNumber() ? size.asNumber() : kDefaultSlotLabelSize},
               {"text", getText(nameId)}}));
}

}  // namespace

void installProfileDialogs() {
  scriptClass(kClass, "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        Value me = self(d);
                        // The fields must be filled before the onClick calls, which read the
                        // buttons from them.
                        lookUp(me, {{"okButton", "okButton"},
                                    {"resetButton", "resetButton"},
                                    {"cancelButton", "cancelButton"}});
                        onClick(me["okButton"], kClass, "onOkButtonClick");
                        onClick(me["resetButton"], kClass, "onResetButtonClick");
                        onClick(me["cancelButton"], kClass, "onCancelButtonClick");
                        invoke(me, "setupProfileButtons");
                      })
      .method("onShow", [](Args) {})
      .method<Dialog>("setupProfileButtons", setupProfileButtons)
      .method<Dialog>("onProfileButtonClick", onProfileButtonClick)
      .method<Dialog>("updateProfilesLevel", updateProfilesLevel)
      .method<Dialog>("onOkButtonClick", onOkButtonClick)
      .method<Dialog>("onCancelButtonClick", onCancelButtonClick)
      .method<Dialog>("onResetButtonClick", onResetButtonClick);
  // resetConfirmed finds the open chooser under this same name, so the two have to change
  // together.
  globalTable("dialogs").rawset(Value("change_player"), chooserDeclaration());

  scriptClass("ProfileSlotButton", "Button")
      .method<GameNode>("init",
                        [](GameNode& tile, Args) {
                          // slotSetup writes through these fields, so init has to run before
                          // setup.
                          lookUp(self(tile), {{"slotBackground", "slotBackground"},
                                              {"slotAvatar", "slotAvatar"},
                                              {"slotLevel", "slotLevel"},
                                              {"slotLevelLabel", "slotLevelLabel"}});
                        })
      .method<GameNode>("setup", slotSetup);
  globalTable("blueprints").rawset(Value("ProfileSlotButton"), slotDeclaration());
  // slotSetup reads SlotUILabelY back, so a changed value moves the labels of tiles set up later.
  // It places the tiles from the constants, so changing SlotUISize or SlotUISpacing does not move
  // them.
  setGlobal("SlotUISize", Value(kSlotSize));
  setGlobal("SlotUISpacing", Value(kSlotSpacing));
  setGlobal("SlotUILabelY", Value(kSlotLabelY));
}

}  // namespace lo
