#include "platform/platform.h"

#include "engine/runtime.h"
#include "platform/call_log.h"
#include "platform/level.h"
#include "platform/node.h"
#include "platform/task_system.h"
#include "platform/text.h"
#include "platform/widgets.h"

namespace lo {

void bootPlatform(uint64_t seed) {
  resetRuntime(seed);
  callLog().clear();
  installText();
  installNodeClasses();
  installTaskSystem();
  installWidgetClasses();
  installLevelClasses();
}

}  // namespace lo
