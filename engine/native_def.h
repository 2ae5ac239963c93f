// Small helpers for the native helper libraries (math, table, string): filing a function in a
// table, returning one value, and reading typed arguments.
#pragma once

#include <string>
#include <string_view>

#include "engine/table.h"

namespace lo {

inline void defineFunction(Table& t, std::string_view name, Function::Fn f) {
  t.rawset(Value(name), fn(std::move(f), std::string(name)));
}

inline Values one(Value v) {
  return {std::move(v)};
}

inline double numArg(Args a, size_t i) {
  return arg(a, i).asNumber();
}

}  // namespace lo
