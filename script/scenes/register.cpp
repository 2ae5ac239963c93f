#include "script/scenes/register.h"

#include "script/scenes/splash_scene.h"
#include "script/scenes/title_flow.h"

namespace lo {

void registerScenes() {
  installSplashScenes();
  installTitleFlow();
}

}  // namespace lo
