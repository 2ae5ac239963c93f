#include "script/game.h"

#include "platform/platform.h"
#include "script/node_glue.h"
#include "script/level_support.h"

namespace lo {

void bootGame(uint64_t seed) {
  bootPlatform(seed);
  installNodeGlue();
  installLevelScripts();
}

}  // namespace lo
