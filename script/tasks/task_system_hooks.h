// The game's half of the task system: building animations from descriptors (createAnimation,
// createTaskTree, ...), the hooks the engine calls on TaskSystem and the level's music, selection
// and emotion handling around every animation.
#pragma once

#include "engine/table.h"

namespace lo {

// Installs the TaskSystem and Task methods and `musicMoodString`; the Level hooks too when the
// Level class is registered.
void installTaskSystemHooks();
// The level's onAnimationStarted and onAnimationFinished, for a Level class filed later.
void installLevelAnimationHooks(Table* levelClass);

// "" for "-", any other mood unchanged.
Value musicMoodString(const Value& mood);
// The table itself when it is a list of records, else a list holding it.
Value wrapSingleTable(const Value& t);

}  // namespace lo
