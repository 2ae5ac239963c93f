#include "platform/tasks/direction_task.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/task.h"

namespace lo {

void installDirectionTask() {
  static const Value kDirection{"direction"};
  static const Value kSetDirection{"setDirection"};
  nativeClass<Task>("DirectionTask", "Task").method<Task>("start", [](Task& t, Args) -> Values {
    Value actor = t.actor();
    Value direction = t.get(kDirection);
    if (!actor.isTable()) {
      qfAssert(false, "DirectionTask needs an actor");
      return {Value(false)};
    }
    if (actor[kSetDirection].isFunction())
      invoke(actor, kSetDirection, direction);
    else
      setField(actor, kDirection, direction);
    return {Value(false)};
  });
}

}  // namespace lo
