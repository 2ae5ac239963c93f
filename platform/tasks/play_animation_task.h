// `PlayAnimationTask`: the actor's sprite plays `animation`: `frameTime` ms a frame (0: the
// animation's own timing), `cycles` times (-1 loops on and ends at once, 0 shows the first frame
// and ends), `reversed`, `holdFirstFrameTime`, `flipHorizontal`, `spriteOffset` (until the actor's
// next animation).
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
