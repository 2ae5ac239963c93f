// Screen metrics: the virtual screen of 2048 x 1536 units (or another size a test sets), its
// aspect-ratio range, safe areas and the full-screen switch. A change of size lays out every
// dialog again.
#pragma once

namespace lo {

struct Screen {
  double unitWidth = 2048, unitHeight = 1536;
  double minAspectRatio = 4.0 / 3.0, maxAspectRatio = 19.5 / 9.0;
  // The part of the screen clear of notches, as x from the left: the whole width by default.
  double safeAreaLeft = 0, safeAreaRight = 2048;
  bool fullScreen = false;
};

Screen& screen();
// Changes the screen size (the safe area's right edge with it) and calls `layout` on every
// dialog of the scene.
void resizeScreen(double unitWidth, double unitHeight);
// a when the aspect ratio is the narrowest, b when the widest, in between linearly.
double lerpBasedOnAR(double a, double b);
void installScreen();

}  // namespace lo
