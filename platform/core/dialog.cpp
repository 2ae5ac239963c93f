/*
 * Moves dialogs through their life cycle by setting flags first, then telling the scenes and
 * running the script hook. On closing the order differs: onHide runs before the hide phase starts.
 */
#include "platform/core/dialog.h"

#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node_accessors.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"

namespace lo {

void closeDialog(Dialog& d) {
  if (d.closing || d.deleted) return;
  // Keeps the dialog alive if its hook drops the last other reference.
  Ref<Table> keep(&d);
  // Set before onHide, so a hook that calls close again returns at the guard above.
  d.closing = true;
  Value self(static_cast<Table*>(&d));
  protectedInvoke(self, K::onHide);
  scenes().startHidePhase(d);
}

void showDialog(Dialog& d) {
  if (d.deleted) {
    qfAssert(false, "A removed dialog cannot be shown again: " + d.declId);
    return;
  }
  Ref<Table> keep(&d);
  d.shown = true;
  // Lets a dialog that was closing be shown again.
  d.closing = false;
  scenes().noteShown(d);
  Value self(static_cast<Table*>(&d));
  protectedInvoke(self, K::onShow);
}

void installDialogClasses() {
  ClassDef dialog = nativeClass<Dialog>("Dialog", "GameNode");
  textField<Dialog>(dialog, "declId", &Dialog::declId);
  flagField<Dialog>(dialog, "shown", &Dialog::shown);
  flagField<Dialog>(dialog, "closing", &Dialog::closing);
  dialog.method<Dialog>("close", [](Dialog& d, Args) -> Values {
    closeDialog(d);
    return {};
  });
  dialog.method<Dialog>("show", [](Dialog& d, Args) -> Values {
    d.visible = true;
    showDialog(d);
    return {};
  });
  // Registered before the classes below, which name it as their base.
  nativeClass<Dialog>("TorDialog", "Dialog");
  // The engine's own dialogs, which the game extends or opens by name.
  for (const char* name : {"Banner", "OptionChooseDialog", "BalloonDialog", "SmsBalloonDialog"})
    nativeClass<Dialog>(name, "TorDialog");
}

}  // namespace lo
