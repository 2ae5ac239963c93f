#include "script/scenes/register.h"

#include "script/scenes/level_flow.h"
#include "script/scenes/splash_scene.h"

namespace lo {

void registerScenes() {
  installSplashScenes();
  installLevelFlow();
}

}  // namespace lo
