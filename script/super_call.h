// The base behaviour an override runs: the method of the game class's base, called with the
// override's own arguments (the object first).
#pragma once

#include <string_view>
#include <vector>

#include "engine/class_registry.h"
#include "engine/keys.h"

namespace lo {

// The base's method, nil when it has none.
inline Value superMethod(std::string_view className, const Value& method) {
  Table* cls = getClass(className);
  Value base = cls ? cls->rawget(K::super) : Value();
  return base.isTable() ? base[method] : Value();
}

inline Values callSuper(std::string_view className, const Value& method, Args a) {
  Value f = superMethod(className, method);
  return f.isCallable() ? f.call(a) : Values{};
}

// The same from a typed method: its object, then the arguments after it (gathered only when the
// base has the method).
inline Values callSuper(std::string_view className, const Value& method, Table& self, Args rest) {
  Value f = superMethod(className, method);
  if (!f.isCallable()) return {};
  std::vector<Value> all{Value(&self)};
  all.insert(all.end(), rest.begin(), rest.end());
  return f.call(Args(all.data(), all.size()));
}

// The object's class function of that hook (not one the object holds itself), called with the
// object and the arguments.
inline Values callClassHook(const Value& obj, const Value& hook, Args rest = {}) {
  Table* cls = classOf(obj.asTable());
  Value f = cls ? Value(cls)[hook] : Value();
  if (!f.isCallable()) return {};
  std::vector<Value> all{obj};
  all.insert(all.end(), rest.begin(), rest.end());
  return f.call(Args(all.data(), all.size()));
}

}  // namespace lo
