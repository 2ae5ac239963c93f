// The scene declarations that frame every change of screen: `scenes.splash` (shown once at
// start-up) and `scenes.splashTransition` (the loading transition with a heroine picture, the
// word for loading and a gameplay tip).
#pragma once

namespace lo {

class GameNode;

void installSplashScenes();
// The loading transition's heroine picture: drawn over the background, which shares its name.
GameNode* heroinePicture(GameNode* transition);

}  // namespace lo
