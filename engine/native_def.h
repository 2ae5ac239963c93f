// Small helpers for native functions: filing a function in a table (every global, QF and helper
// library function is filed this way), returning one value, and reading typed arguments.
#pragma once

#include <string>
#include <string_view>

#include "engine/table.h"

namespace lo {

// Files f under name; f answers values or nothing.
template <class F>
void defineFunction(Table& t, std::string_view name, F f) {
  t.rawset(Value(name), fn(std::move(f), std::string(name)));
}

inline Values one(Value v) {
  return {std::move(v)};
}

inline double numArg(Args a, size_t i) {
  return arg(a, i).asNumber();
}

}  // namespace lo
