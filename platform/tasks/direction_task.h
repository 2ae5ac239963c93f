// `DirectionTask`: the engine task that turns its actor to face `direction` ("left", "right",
// "up", "down") when it starts, and ends at once.
#pragma once

namespace lo {

void installDirectionTask();

}  // namespace lo
