// The engine's `Object`: the base of everything on a level that can be clicked and worked on
// (a `SpriteExt`), with the engine's own work steps, its animation, overhead and balloon hooks.
#pragma once

#include "platform/core/widgets.h"

namespace lo {

class Object : public SpriteExt {};

// The number of the worker's work tasks still waiting in its queue (the running one not counted).
int pendingWorkTasks(const Value& worker);
// Shows the node as the object's overhead over the one it shows, which is detached (kept, not
// removed) until `uncoverOverhead` with the node puts it back.
void coverOverhead(const Value& object, const Value& node);
// Ends the node's cover: the overhead it covered is shown again, or takes the place of the node in
// a later cover; when the node has been removed or replaced meanwhile, the covered one goes too.
void uncoverOverhead(const Value& object, const Value& node);
// Files Object with its engine steps: `onClick` (handles nothing), `getWorkCharacter` (the
// heroine), `onWorkStart` (true), `onWorkFinish`, `onWorkCancel`, `onLevelInitialized`,
// `getWorkPos`, `calcValue`, the animation operations and the overhead.
void installObjectClass();

}  // namespace lo
