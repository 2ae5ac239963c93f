// Task records as steps of node animations: a record whose class is a task class runs as that
// task when the animation reaches it, and the animation goes on when the task has ended.
#pragma once

namespace lo {

// Offers task records to the node animations' step factory.
void installTaskModifiers();

}  // namespace lo
