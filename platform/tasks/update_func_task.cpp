/*
 * Registers a task class whose start answers false unless `func` is a function, and whose update
 * adds the tick to `elapsed` before it calls `func`.
 */
#include "platform/tasks/update_func_task.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/tasks/task.h"

namespace lo {

void installUpdateFuncTask() {
  nativeClass<Task>("UpdateFuncTask", "Task")
      .method<Task>("start",
                    [](Task& t, Args) -> Values {
                      if (t.get(K::func).isFunction()) return {};
                      qfAssert(false, "UpdateFuncTask without a func");
                      return {Value(false)};
                    })
      .method<Task>("update", [](Task& t, Args a) -> Values {
        t.elapsed += arg(a, 0).asNumber();
        // Looked up anew at each tick, so a replaced `func` is the one called next.
        Value f = t.get(K::func);
        return {Value(first(f(Value(&t), arg(a, 0))).truthy())};
      });
}

}  // namespace lo
