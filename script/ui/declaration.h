// Node declarations written in C++: a record of fields and a list of child declarations, the shape
// the node builder reads from the `dialogs` and `blueprints` registries.
#pragma once

#include <initializer_list>
#include <utility>

#include "engine/table.h"

namespace lo {

using DeclFields = std::initializer_list<std::pair<Value, Value>>;

inline Value decl(DeclFields f) {
  return Value(record(f));
}

inline Value children(std::initializer_list<Value> items) {
  return Value(list(items));
}

// The declaration with `children` added.
inline Value withChildren(Value d, std::initializer_list<Value> items) {
  d.asTable()->rawset(Value("children"), children(items));
  return d;
}

}  // namespace lo
