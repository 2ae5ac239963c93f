// What the minigame dialog and its controls share: node values and the dialog a control reports
// to (field access is engine/fields.h).
#pragma once

#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/node.h"

namespace lo {

inline Value nodeValue(GameNode* n) {
  return n ? Value(static_cast<Table*>(n)) : Value();
}

// The dialog that built the control (kept from `CallBackActive` while it was built).
inline Value minigameOf(const Value& control) {
  return control.isTable() ? control[Value("minigame")] : Value();
}

// A button counts as held down while its state is 2 or 3.
inline bool heldDown(const Value& button) {
  double state = number(button, Value("state"));
  return state == 2 || state == 3;
}

}  // namespace lo
