// Dialogs: the engine's window class `Dialog` and the dialog class `TorDialog` from which the
// game's dialogs derive, with their life cycle.
#pragma once

#include <string>

#include "platform/core/node.h"

namespace lo {

// A dialog is made (init ran), shown (`openDialog` or `show`, `onShow`), closing (`close`:
// `onHide`, then the hide phase) and removed (`__deleted`); only shown dialogs get `onTick` and
// input.
class Dialog : public GameNode {
 public:
  std::string declId;  // the `dialogs` id it was made from
  bool shown = false, closing = false;
  // Shown, not closing and not removed.
  bool live() const { return shown && !closing && !deleted; }
};

// Runs `onHide` and starts the hide phase; nothing for a dialog already closing or removed.
void closeDialog(Dialog& d);
// Shows a dialog placed in a layer and runs its `onShow`.
void showDialog(Dialog& d);
inline Dialog* asDialog(const Value& v) {
  return as<Dialog>(v);
}

void installDialogClasses();

}  // namespace lo
