#include "script/game.h"

#include "platform/platform.h"
#include "script/configuration.h"
#include "script/debug_printer.h"
#include "script/level_support.h"
#include "script/node_glue.h"
#include "script/objects/objects.h"
#include "script/scenes/splash_scene.h"
#include "script/sources/register.h"
#include "script/task_system_hooks.h"

namespace lo {

void bootGame(uint64_t seed) {
  bootPlatform(seed);
  installTaskSystemHooks();
  installNodeGlue();
  installDebugPrinter();
  installConfiguration();
  installSplashScenes();
  installLevelScripts();
  installObjects();
  registerSources();
}

}  // namespace lo
