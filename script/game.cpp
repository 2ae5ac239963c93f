#include "script/game.h"

#include "platform/platform.h"
#include "script/configuration.h"
#include "script/debug_printer.h"
#include "script/level_support.h"
#include "script/node_glue.h"
#include "script/objects/camera.h"
#include "script/objects/register.h"
#include "script/scenes/splash_scene.h"
#include "script/task_system_hooks.h"
#include "script/tasks/register.h"
#include "script/ui/register.h"
#include "script/ui/story_dialogs.h"

namespace lo {

void bootGame(uint64_t seed) {
  bootPlatform(seed);
  installTaskSystemHooks();
  installNodeGlue();
  installDebugPrinter();
  installConfiguration();
  installSplashScenes();
  installLevelScripts();
  installTaskFamilies();
  installCamera();
  installStoryDialogs();
  installObjectClasses();
  installUiClasses();
}

}  // namespace lo
