// The base behaviour an override runs: the method of the game class's base, called with the
// override's own arguments (the object first).
#pragma once

#include <string_view>

#include "engine/class_registry.h"
#include "engine/keys.h"

namespace lo {

inline Values callSuper(std::string_view className, const Value& method, Args a) {
  Table* cls = getClass(className);
  Value base = cls ? cls->rawget(K::super) : Value();
  Value f = base.isTable() ? base[method] : Value();
  return f.isCallable() ? f.call(a) : Values{};
}

}  // namespace lo
