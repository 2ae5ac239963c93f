#include "script/game.h"

#include "platform/platform.h"
#include "script/level_support.h"

namespace lo {

void bootGame(uint64_t seed) {
  bootPlatform(seed);
  installLevelScripts();
}

}  // namespace lo
