#include "script/scenes/register.h"

#include "script/scenes/splash_scene.h"

namespace lo {

void registerScenes() {
  installSplashScenes();
}

}  // namespace lo
