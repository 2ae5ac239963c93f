// The one checked cast of the object model: a value's object as an engine type, and the error
// every method raises when it is called on an object of the wrong type.
#pragma once

#include <string>
#include <string_view>

#include "engine/fast_cast.h"
#include "engine/table.h"

namespace lo {

// The object v holds as the engine type T, or nullptr when it holds none.
template <class T>
T* as(const Value& v) {
  return fastCast<T>(v.asTable());
}

// The object v holds as the engine type T; any other value raises "bad self for 'what'".
template <class T>
T& cast(const Value& v, std::string_view what) {
  if (T* t = as<T>(v)) return *t;
  throw ScriptError("bad self for '" + std::string(what) + "'");
}

// The object a game-class method is called on, its first argument; any other value raises
// "bad self for 'what'".
inline Table& selfTable(Args a, std::string_view what = "method") {
  if (Table* t = arg(a, 0).asTable()) return *t;
  throw ScriptError("bad self for '" + std::string(what) + "'");
}

}  // namespace lo
