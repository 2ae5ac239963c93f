/*
 * Files a task whose `start` does all the work: it hands `direction` to the actor's `setDirection`
 * if there is one, else stores it as a field, and asserts when the actor is no table.
 */
#include "platform/tasks/direction_task.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/task.h"

namespace lo {

void installDirectionTask() {
  nativeClass<Task>("DirectionTask", "Task").method<Task>("start", [](Task& t, Args) -> Values {
    Value actor = t.actor();
    Value direction = t.get(K::direction);
    if (!actor.isTable()) {
      qfAssert(false, "DirectionTask needs an actor");
      return {Value(false)};
    }
    if (actor[K::setDirection].isFunction())
      invoke(actor, K::setDirection, direction);
    else
      setField(actor, K::direction, direction);
    return {Value(false)};
  });
}

}  // namespace lo
