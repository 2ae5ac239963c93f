#include "platform/platform.h"

#include "engine/runtime.h"
#include "platform/level.h"

namespace lo {

void bootPlatform(uint64_t seed) {
  resetRuntime(seed);
  installLevelClasses();
}

}  // namespace lo
