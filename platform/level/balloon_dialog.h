// The engine's speech balloons `BalloonDialog` and `SmsBalloonDialog`: a box above its owner
// sized to its "message" label and its content, with a tip, popping in when shown and out when
// hidden, after which it leaves the tree and its owner's `messageDialogs`.
#pragma once

#include "platform/core/node.h"

namespace lo {

// Length of the pop-in and of the pop-out, in ms.
inline constexpr double kBalloonPopMs = 200;
// The text width of a balloon when a description gives none.
inline constexpr double kDefaultMessageBalloonWidth = 400;

class BalloonDialog : public GameNode {
 public:
  bool shown = false, hiding = false;
  // Sizes the box to the label and the content and places the tip.
  void layout();
  void show();
  // Pops out after delayMs, then is removed.
  void hide(double delayMs);
  // Leaves the tree and the owner's registry at once.
  void removeNow();
};

// Files BalloonDialog, SmsBalloonDialog, `calcMessagePosition` of Object and the global
// `defaultMessageBalloonWidth`.
void installBalloonClasses();

}  // namespace lo
