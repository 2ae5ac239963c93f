#include "script/game.h"

#include "platform/platform.h"

namespace lo {

void bootGame(uint64_t seed) { bootPlatform(seed); }

}  // namespace lo
