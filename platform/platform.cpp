#include "platform/platform.h"

#include "engine/runtime.h"
#include "platform/task_system.h"

namespace lo {

void bootPlatform(uint64_t seed) {
  resetRuntime(seed);
  installTaskSystem();
}

}  // namespace lo
