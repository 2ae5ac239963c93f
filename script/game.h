// Boots the whole game: the engine stand-in, then every game module.
#pragma once

#include <cstdint>

namespace lo {

void bootGame(uint64_t seed = 1);

}  // namespace lo
