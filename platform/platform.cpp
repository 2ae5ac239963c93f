#include "platform/platform.h"

#include "engine/runtime.h"

namespace lo {

void bootPlatform(uint64_t seed) { resetRuntime(seed); }

}  // namespace lo
