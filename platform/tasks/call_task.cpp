#include "platform/tasks/call_task.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/tasks/task.h"

namespace lo {

namespace {

Value firstSet(Table& t, const Value& a, const Value& b) {
  Value v = t.get(a);
  return v.isNil() ? t.get(b) : v;
}

// The function a CallTask names: a callable, an expression text, or a key of its target (a
// text that gives nothing as an expression is taken as such a key).
Value functionOf(Task& task, const Value& target) {
  Value f = firstSet(task, K::func, K::call);
  if (f.isString()) {
    Value parse = global("tryParse");
    if (Value parsed = parse.isFunction() ? first(parse(f)) : Value(); !parsed.isNil()) f = parsed;
  }
  if (f.isCallable() || f.isNil()) return f;
  Table* holder = target.isTable() ? target.asTable() : &task;
  Value found = holder->get(f);
  return found.isCallable() ? found : f;
}

Values startCall(Task& task, Args) {
  Value target = firstSet(task, K::object, K::actor);
  Value f = functionOf(task, target);
  if (!f.isCallable()) {
    // The value found, then the name that found it: a name that resolves to nothing is nil.
    Value given = firstSet(task, K::func, K::call);
    std::string message = "Uncallable in CallTask: ";
    if (given.isString())
      message += (f == given ? "nil" : toText(f)) + " (" +
                 (task.get(K::func).isNil() ? "call" : "func") + " '" + given.str() + "')";
    else
      message += toText(f);
    qfAssert(false, message);
    return {Value(false)};
  }
  Values args;
  if (!target.isNil()) args.push_back(target);
  Value params = task.get(K::params);
  if (Table* p = params.asTable()) {
    for (size_t i = 1; i <= p->length(); ++i) args.push_back(p->rawget(Value(double(i))));
  } else {
    args.push_back(Value(&task));
  }
  f.call(args);
  return {Value(false)};
}

}  // namespace

void installCallTask() {
  nativeClass<Task>("CallTask", "Task").method<Task>("start", startCall);
}

}  // namespace lo
