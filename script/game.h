// Boots the whole game: the engine stand-in, then every game module (task hooks, node glue,
// debug printer, configuration, scenes, level scripts, the level registry and descriptions) in a fixed order.
#pragma once

#include <cstdint>

namespace lo {

void bootGame(uint64_t seed = 1);

}  // namespace lo
