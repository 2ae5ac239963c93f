// What the minigame dialog and its controls share: field access on their tables and the dialog
// a control reports to.
#pragma once

#include "engine/runtime.h"
#include "platform/core/node.h"

namespace lo {

inline double num(const Value& t, const Value& key, double fallback = 0) {
  return t.isTable() ? t[key].asNumber(fallback) : fallback;
}

inline void put(const Value& t, const Value& key, const Value& v) {
  if (Table* table = t.asTable()) table->set(key, v);
}

inline Value nodeValue(GameNode* n) {
  return n ? Value(static_cast<Table*>(n)) : Value();
}

// The dialog that built the control (kept from `CallBackActive` while it was built).
inline Value minigameOf(const Value& control) {
  return control.isTable() ? control[Value("minigame")] : Value();
}

// A button counts as held down while its state is 2 or 3.
inline bool heldDown(const Value& button) {
  double state = num(button, Value("state"));
  return state == 2 || state == 3;
}

}  // namespace lo
