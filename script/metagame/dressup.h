// What the dress-up dialog, its item popup and the picture stage share.
#pragma once

#include <string>

#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/profile/paper_doll.h"
#include "script/metagame/metagame_parts.h"

namespace lo::dressup {

inline constexpr const char* kCommon = "images/gui/common_components/";
inline constexpr const char* kMeta = "images/gui/dialog_metagame/";

// The order in which the profile's outfit is put on the doll, and in which it is written back.
inline constexpr const char* kLoadOrder[] = {"body",  "accessory", "shoes",
                                             "dress", "top",       "bottom"};
inline constexpr const char* kSaveOrder[] = {"body",  "accessory", "top",
                                             "dress", "shoes",     "bottom"};

using metagame::nodeValue;
using metagame::str;
using metagame::sub;

Value player();
double diamonds();
void track(const char* name, const std::string& params);
// Creates the dialog of that id and opens it; nothing while no dialog has that id.
void openDialog(const char* id);
// The declared height, else the height of its image.
double nodeHeight(const Value& node);
// The sprite shows the image at the size of its art.
void showPicture(const Value& sprite, const Value& image);
// The profile's table of that name, made empty when unset.
Value ensureTable(const char* field);
// Puts the profile's outfit on the doll, slot by slot in kLoadOrder.
void loadEquippedItems(const Value& doll);
void loadEquippedItem(const Value& doll, const Value& slot);
// The item list tab i shows, nil when `dollCategories` names none.
Value itemList(int i);

// A looping additive particle effect of that name.
Value loopingEffect(const char* name, const char* library, const char* emitter,
                    DeclFields extra = {});
// The diamond field: a button holding the quantity frame, the plus sign, the diamond icon and
// the counter label "diamondCounter".
Value diamondField(const char* name, double x, double y);

}  // namespace lo::dressup
