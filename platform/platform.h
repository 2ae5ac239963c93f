// Boots the engine stand-in: installs the engine classes and services over a fresh runtime.
#pragma once

#include <cstdint>

namespace lo {

// resetRuntime, then every engine class and QF service.
void bootPlatform(uint64_t seed = 1);

}  // namespace lo
