// `WalkToTask`: the actor walks to `target` (a position or an object's name) at its walk speed,
// showing its walk animation, and ends on arrival (`playDefaultOnFinish` plays its default).
#pragma once

namespace lo {

// Walk speed without any other setting, in pixels per second.
inline constexpr double kDefaultWalkSpeed = 300;

void installWalkToTask();

}  // namespace lo
