// `PlayAnimationTask`: the actor's sprite plays `animation`: `frameTime` ms a frame (0 or -1:
// the animation's own timing), `cycles` times (-1 loops on and ends at once; 0 shows the first
// frame, the last one when `reversed`, and ends: the steps of a flicker, and a held pose that the
// same clip played `reversed` undoes later), `reversed`, `holdFirstFrameTime`, `flipHorizontal`,
// `spriteOffset` (until the actor's next animation).
#pragma once

#include "platform/tasks/task.h"

namespace lo {

class PlayAnimationTask : public Task {
 public:
  int frames = 1;
  double frameTime = 100;
  double hold = 0;
  bool reversed = false;
};

void installPlayAnimationTask();

}  // namespace lo
