// Boots the whole game: the engine stand-in, then the game-wide globals and one install call per
// folder of the game layer, in a fixed order.
#pragma once

#include <cstdint>

namespace lo {

void bootGame(uint64_t seed = 1);

}  // namespace lo
