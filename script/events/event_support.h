// What the event classes share: keys read with a default (numbers through engine/fields.h), hooks
// passed on to listed objects, the level's lookups, scripted animations with a call at their end,
// call tasks, and math.Random by name (so a test can script it).
#pragma once

#include <string_view>

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/level/event.h"
#include "script/keys.h"
#include "script/super_call.h"

namespace lo::events {

// A declaration key read with a default: the default stands for an absent or false value.
inline Value keyOr(const Value& self, const Value& key, const Value& fallback) {
  Value v = self[key];
  return v.isNil() || v.isFalse() ? fallback : v;
}

// A list value, or a new empty list.
inline Value listOr(const Value& v) {
  return v.isTable() ? v : Value(Table::make());
}

// Number keys read with their defaults into the object's fields of the same names.
inline void readNumbers(Table& t, std::initializer_list<std::pair<Value, double>> keys) {
  Value s(&t);
  for (const auto& [key, fallback] : keys) t.set(key, number(s, key, fallback));
}

inline Value levelCall(const char* op, const Value& a = Value()) {
  Value level = global("level");
  return level.isTable() ? first(invoke(level, op, a)) : Value();
}

// A call task that calls the named method of the object, so a method replaced at run time is the
// one that runs; no closure holds the object.
inline Value callTask(const Value& object, std::string_view method) {
  Value name{std::string(method)};
  return Value(record({{K::class_, "CallTask"},
                       {K::object, object},
                       {K::params, Value(Table::make())},
                       {K::func, fn(
                                     [name](Args a) -> Values {
                                       Values rest(a.begin() + std::min<size_t>(1, a.size()),
                                                   a.end());
                                       return callMethod(arg(a, 0), name, rest);
                                     },
                                     "callTask")}}));
}

// The animation made from the id (`createAnimation` of `taskSystem`), or nil when the id names
// no descriptor; with a method, a call task acted by `actor` calls it on the object at its end.
inline Value playAnimation(const Value& id, const Value& object = Value(),
                           std::string_view method = {}, const Value& actor = Value()) {
  Value ts = global("taskSystem");
  if (!id.isString() || id.str().empty() || !ts.isTable()) return {};
  Value anim = first(invoke(ts, K::createAnimation, id));
  if (!anim.isTable() || method.empty()) return anim;
  Value task = callTask(object, method);
  if (actor.isTable()) task.asTable()->set(K::actor, actor);
  invoke(anim, K::atEnd, task);
  return anim;
}

// A whole number from 1 to n, drawn by math.Random.
inline double drawIndex(double n) {
  const Value args[] = {Value(1), Value(n)};
  return mathRandom(Args(args, 2)).asNumber(1);
}

inline Ref<Table> shallowCopy(const Value& source) {
  Ref<Table> copy = Table::make();
  if (Table* t = source.asTable())
    t->forEach([&](const Value& k, const Value& v) { copy->rawset(k, v); });
  return copy;
}

// Removes entry i of a list; the entries behind it move up by one.
inline void removeAt(Table& list, double i) {
  double n = double(list.length());
  if (i < 1 || i > n) return;
  for (double k = i; k < n; ++k) list.rawset(Value(k), list.rawget(Value(k + 1)));
  list.rawset(Value(n), Value());
}

inline double listLength(const Value& v) {
  return v.isTable() ? double(v.asTable()->length()) : 0;
}

inline Value at(const Value& list, double i) {
  return list.isTable() ? list.asTable()->rawget(Value(i)) : Value();
}

// A method that passes its call on to every object in the list under listKey of the object it
// is called on, in order, with the same arguments.
inline Function::Fn forwardToListed(const Value& listKey, const Value& hook) {
  return [listKey, hook](Args a) -> Values {
    if (a.empty()) return {};
    Value objects = a[0][listKey];
    for (double i = 1; i <= listLength(objects); ++i)
      callMethod(at(objects, i), hook, a.subspan(1));
    return {};
  };
}

}  // namespace lo::events
