// `WorkTask` {target}: the actor walks to the target's `getWorkPos` (none: works where it
// stands; it takes a shortcut on the way as a `WalkToTask` does), the target's `onWorkStart`
// decides, the actor's `onActorWorkStart` hears it, the work lasts `duration` (the target's
// `onWorkUpdate` may end it early) and ends in `onWorkFinish` and the actor's
// `onActorWorkFinish`. A refused start plays the refusal for its duration and then
// calls `onWorkCancel`, as does a cancel while walking or working.
#pragma once

#include "platform/tasks/task.h"

namespace lo {

class WorkTask : public Task {
 public:
  enum class Phase : uint8_t { Walking, Working, Refusing, Over };
  Phase phase = Phase::Walking;
  double workTime = 0;  // ms since the work or the refusal began
};

void installWorkTask();

}  // namespace lo
