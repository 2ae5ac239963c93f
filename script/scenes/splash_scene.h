// The scene declarations that frame every change of screen: `scenes.splash` (shown once at
// start-up) and `scenes.splashTransition` (the loading transition with a heroine picture, the
// word for loading and a gameplay tip).
#pragma once

namespace lo {

void installSplashScenes();

}  // namespace lo
