// The engine's `Object`: the base of everything on a level that can be clicked and worked on
// (a `SpriteExt`), with the engine's own work steps, its animation, overhead and balloon hooks.
#pragma once

#include "platform/core/widgets.h"

namespace lo {

class Object : public SpriteExt {};

// The number of the worker's work tasks still waiting in its queue (the running one not counted).
int pendingWorkTasks(const Value& worker);
// Files Object with its engine steps: `onClick` (handles nothing), `getWorkCharacter` (the
// heroine), `onWorkStart` (true), `onWorkFinish`, `onWorkCancel`, `onLevelInitialized`,
// `getWorkPos`, `calcValue`, the animation operations and the overhead.
void installObjectClass();

}  // namespace lo
