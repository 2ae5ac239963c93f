// Boots the engine stand-in: installs the engine classes and services over a fresh runtime, so
// that the game layer (script/) finds everything the native engine would give it.
#pragma once

#include <cstdint>

namespace lo {

// resetRuntime, then every engine class and QF service.
void bootPlatform(uint64_t seed = 1);

}  // namespace lo
