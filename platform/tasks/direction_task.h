// `DirectionTask`: turns the actor to face `direction` ("left", "right", "up", "down").
#pragma once

namespace lo {

void installDirectionTask();

}  // namespace lo
