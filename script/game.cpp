#include "script/game.h"

#include "platform/platform.h"
#include "script/level_support.h"
#include "script/node_glue.h"
#include "script/task_system_hooks.h"

namespace lo {

void bootGame(uint64_t seed) {
  bootPlatform(seed);
  installTaskSystemHooks();
  installNodeGlue();
  installLevelScripts();
}

}  // namespace lo
