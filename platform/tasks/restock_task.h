// `RestockTask` {obj, restockPos}: the actor walks to `restockPos` (none: restocks where it
// stands), plays its `restockAnimation` (`restockFrameTime`, `restockWhenFinished`; a negative
// frame time stretches it) for the source's `restockInterval` ms, then fills the source up to its
// `maxStock` (through its `incStock` when it has one). A cancelled restock refills nothing; a
// skipped one refills.
#pragma once

#include "platform/tasks/task.h"

namespace lo {

class RestockTask : public Task {
 public:
  bool walking = true;
  double restockTime = 0;  // ms since the restock animation began
};

void installRestockTask();

}  // namespace lo
