/*
 * Puts in place the splash scenes, the level flow and the title flow.
 */
#include "script/scenes/register.h"

#include "script/scenes/level_flow.h"
#include "script/scenes/splash_scene.h"
#include "script/scenes/title_flow.h"

namespace lo {

void registerScenes() {
  installSplashScenes();
  installLevelFlow();
  installTitleFlow();
}

}  // namespace lo
