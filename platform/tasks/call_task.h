// `CallTask`: the engine task that calls a function when it starts and ends at once.
#pragma once

namespace lo {

void installCallTask();

}  // namespace lo
