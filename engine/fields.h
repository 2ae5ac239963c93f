// Field helpers on values that may not be tables: a number read with a default, a write, a child
// by name, a method's first answer and a list's items. Reads go through the class chain; anything
// that is not a table reads as the default and takes no writes.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/class_registry.h"
#include "engine/table.h"

namespace lo {

// The field as a number; the fallback for an absent or non-number field or a non-table value.
inline double number(const Value& v, const Value& key, double fallback = 0) {
  return v[key].asNumber(fallback);
}
inline double number(const Table& t, const Value& key, double fallback = 0) {
  return t.get(key).asNumber(fallback);
}

inline void put(const Value& v, const Value& key, const Value& x) {
  if (Table* t = v.asTable()) t->set(key, x);
}

// The node's descendant of that name (its `findChild` method), nil when absent.
inline Value child(const Value& node, const Value& name) {
  static const Value kFindChild("findChild");
  return first(invoke(node, kFindChild, name));
}

// The first answer of object:method(args...); nil for a non-table or a method that cannot be
// called.
inline Value call(const Value& object, const Value& method,
                  std::initializer_list<Value> args = {}) {
  if (!object.isTable()) return {};
  Value f = object[method];
  if (!f.isCallable()) return {};
  Values a{object};
  a.insert(a.end(), args.begin(), args.end());
  return first(f.call(Args(a.data(), a.size())));
}

// The items of a list, in order; none for a non-table.
inline std::vector<Value> listOf(const Value& list) {
  std::vector<Value> out;
  if (Table* t = list.asTable())
    for (size_t i = 1; i <= t->length(); ++i) out.push_back(t->rawget(Value(double(i))));
  return out;
}

}  // namespace lo
