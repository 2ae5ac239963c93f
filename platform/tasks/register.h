// The task runner and the engine's generic task classes, in install order.
#pragma once

namespace lo {

void registerEngineTasks();

}  // namespace lo
