// `WalkToTask`: the actor walks to `target` (a position or an object's name) at its walk speed,
// showing its walk animation, and ends on arrival (`playDefaultOnFinish` plays its default,
// `directionOnFinish` turns it). A walk takes the level's shortcut (`Object:addJump`) that
// shortens it most: it walks to the shortcut's first point, calls the owner's
// `onJumpActivate(walk, jumpId, actor)`, stands held until the owner's `onJumpComplete(walk,
// jumpId)`, then walks on from where the owner left the actor.
#pragma once

#include "platform/tasks/task.h"

namespace lo {

// Walk speed without any other setting, in pixels per second.
inline constexpr double kDefaultWalkSpeed = 300;

// Moves the actor towards (x, y) at the task's or actor's walk speed for dt ms: true on arrival,
// with the part of dt the walk did not need in `unused`. A task of the actor's queue takes no step
// while a story step walks the same actor.
bool walkTowards(Task& t, const Value& actor, double x, double y, double dt, double& unused);
// The same for the task's own actor, by the level's shortcut that shortens the walk most (chosen
// at the first step, Object:addJump): to its first point, held there until its owner's
// onJumpComplete, then on from where the owner left the actor. False while held.
bool walkTakingShortcuts(Task& t, double x, double y, double dt, double& unused);
void installWalkToTask();

}  // namespace lo
