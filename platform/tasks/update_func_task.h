// `UpdateFuncTask`: the engine task that asks its `func` (task, dt) each tick and ends on a
// true-like answer.
#pragma once

namespace lo {

void installUpdateFuncTask();

}  // namespace lo
