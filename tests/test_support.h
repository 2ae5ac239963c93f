// Helpers most tests share: the message a call raises, values shown as text, a record table as a
// value, and a quiet fresh runtime that records what it logs.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/runtime.h"
#include "engine/table.h"
#include "engine/table_ops.h"

namespace lo {

// The message of the ScriptError that `f` raises, or "(no error)".
inline std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "(no error)";
}

// A value as text, a table on one line: {1,2,a=3}.
inline std::string shown(const Value& v) {
  return v.isTable() ? tableToString(v) : toText(v);
}

// Several values as text, joined by "|".
inline std::string shown(const Values& vs) {
  std::string out;
  for (size_t i = 0; i < vs.size(); ++i) out += (i ? "|" : "") + shown(vs[i]);
  return out;
}

// A record table as a value: rec({{"duration", 100}, {"x", 10}}).
inline Value rec(std::initializer_list<std::pair<Value, Value>> fields) {
  return Value(record(fields));
}

// Keeps the print log quiet and records assertions and prints for the test to read.
inline void recordQuietly() {
  rt().assertMode = AssertMode::Record;
  rt().quiet = true;
  rt().capturePrints = true;
}

// A fresh runtime with no game classes.
inline void quietRuntime(uint64_t seed = 1) {
  resetRuntime(seed);
  recordQuietly();
}

}  // namespace lo
