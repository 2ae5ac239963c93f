/*
 * Files the task classes, then the task system. `installTaskClasses` runs first because it files
 * `Task`, which installers such as the call and direction ones name as their base;
 * `resetActorAnimations` drops loops and shifts left from an earlier run.
 */
#include "platform/tasks/register.h"

#include "platform/tasks/actor_state.h"
#include "platform/tasks/call_task.h"
#include "platform/tasks/direction_task.h"
#include "platform/tasks/play_animation_task.h"
#include "platform/tasks/restock_task.h"
#include "platform/tasks/task.h"
#include "platform/tasks/task_modifier.h"
#include "platform/tasks/task_system.h"
#include "platform/tasks/task_system_animation.h"
#include "platform/tasks/update_func_task.h"
#include "platform/tasks/walk_to_task.h"

namespace lo {

void registerEngineTasks() {
  installTaskClasses();
  installAnimationClasses();
  installCallTask();
  installUpdateFuncTask();
  installWalkToTask();
  installRestockTask();
  installPlayAnimationTask();
  installDirectionTask();
  resetActorAnimations();
  installTaskModifiers();
  installTaskSystem();
}

}  // namespace lo
