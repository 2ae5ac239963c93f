/*
 * Installs the task system's hooks first, then each family of script task classes, in one fixed
 * order.
 */
#include "script/tasks/register.h"

#include "script/tasks/task_system_hooks.h"

namespace lo {

void registerTasks() {
  installTaskSystemHooks();
  installStoryTasks();
  installMessageTasks();
  installScreenTasks();
  installSoundTasks();
  installCharacterTasks();
  installEffectTasks();
  installPropTasks();
  installEventTasks();
  installOrderTasks();
}

}  // namespace lo
