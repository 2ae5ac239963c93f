// Script runtime services: the engine's error handler for raised errors that reach it, the root
// engine class `ScriptObject` (with `copySetupTable`), `QF.getNativeClassNames`,
// `QF.errorFunction`, `QF.debugPrint` and `QF.perlin1d`.
#pragma once

#include <string>

#include "engine/value.h"
#include "platform/core/recent_list.h"

namespace lo {

// A raised error that reached the engine: written to standard error with a prefix (unless
// quiet) and kept (the latest ones), and the engine carries on.
void engineError(const std::string& message);
RecentList<std::string>& engineErrors();
// Calls f with args; a raised error goes to engineError and gives no values.
Values protectedCall(const Value& f, Args args, const std::string& where);
// The one way the engine calls a game hook: obj[hook](obj, args...) as callMethod does; a raised
// error goes to engineError naming the hook and the object, and gives no values.
Values protectedCall(const Value& obj, const Value& hook, Args args);
template <class... A>
Values protectedInvoke(const Value& obj, const Value& hook, A&&... a) {
  const Value args[] = {Value(std::forward<A>(a))..., Value()};
  return protectedCall(obj, hook, Args(args, sizeof...(A)));
}
// protectedCall of a hook the caller has already read from the object and found callable: the
// same call and the same error, without reading the hook a second time.
Values protectedCallRead(const Value& obj, const Value& hook, const Value& method, Args args);
// protectedCall on an engine object held by pointer.
inline Values callHook(Table* obj, const Value& hook, Args args = {}) {
  return protectedCall(Value(obj), hook, args);
}
// An object as errors name it, without calling any of its hooks: its class and its name.
std::string objectText(const Value& obj);

// Smooth one-dimensional noise in [-1, 1], the same for the same x and seed.
double perlin1d(double x, double seed = 0);

void installScriptServices();

}  // namespace lo
