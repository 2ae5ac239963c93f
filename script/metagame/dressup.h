// What the dress-up dialog, its item popup and the picture stage share.
#pragma once

#include <string>

#include "engine/runtime.h"
#include "platform/node.h"
#include "platform/paper_doll.h"

namespace lo::dressup {

// The order in which the profile's outfit is put on the doll, and in which it is written back.
inline constexpr const char* kLoadOrder[] = {"body",  "accessory", "shoes",
                                             "dress", "top",       "bottom"};
inline constexpr const char* kSaveOrder[] = {"body",  "accessory", "top",
                                             "dress", "shoes",     "bottom"};

Value nodeValue(GameNode& n);
// A descendant of the node by name, nil when there is none.
Value sub(const Value& node, const char* name);
Value player();
double diamonds();
void track(const char* name, const std::string& params);
// Creates the dialog of that id and opens it.
void openDialog(const char* id);
// The declared height, else the height of its image.
double nodeHeight(const Value& node);
// The profile's table of that name, made empty when unset.
Value ensureTable(const char* field);
// Puts the profile's outfit on the doll, slot by slot in kLoadOrder.
void loadEquippedItems(const Value& doll);
void loadEquippedItem(const Value& doll, const Value& slot);
// The item list tab i shows, nil when `dollCategories` names none.
Value itemList(int i);

}  // namespace lo::dressup
