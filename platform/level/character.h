// The engine's characters: `Character` (walks, carries a tray, takes tasks, shows appearances and
// emotions), `StationaryCharacter` (staff with a waiting spot) and `TorCharacter`.
#pragma once

#include "platform/core/node_walk.h"
#include "platform/level/object.h"

namespace lo {

class Character : public Object {};

// Queues a task record on an actor (at the front of its queue with atFront): through the task
// system when there is one, else on the actor's own `taskQueue` list. Gives the task or record.
Value addActorTask(const Value& actor, const Value& record, bool atFront = false);
void installCharacterClasses();

}  // namespace lo
