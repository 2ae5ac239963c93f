// The task-tree builder and the hooks of the task system.
#pragma once

namespace lo {

void registerTasks();

}  // namespace lo
