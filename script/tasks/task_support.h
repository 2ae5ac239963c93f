// What the story task families share: the conventions every task class follows, and small
// helpers over the running level, the scene and the base timer.
//
// Conventions (one table test in tests/script/tasks/task_conventions_test.cpp):
// - `duration` -1 lasts until the task is cancelled, except for TriggerTask, PositionTask and
//   InterpolateTask, which end at once for any duration of 0 or less. The answer kinds of
//   MessageTask force -1.
// - `wait` unset or true runs, false ends at once (StartStoryTask, EndStoryTask,
//   FadeScreenTask, MoveScreenTask); RemoveMessageTask runs whenever `wait` is present at all.
// - A skip keeps the task runner's rule: a task that refuses (`skip` answers false, or
//   `skippable` is false) stays running.
// - A task that must reach itself from a copy (`root` of TriggerTask, `task` of MessageTask)
//   answers itself through a class getter, not an own field, so copies and `serialize` of the
//   task never meet a table inside itself; copies onto other objects leave out the builder's
//   `animationID` and `debugInformation`.
#pragma once

#include <string>

#include "engine/class_registry.h"
#include "platform/tasks/task.h"

namespace lo {

// The base update of ScriptTask: advances the timer; true when `duration` has passed.
bool baseUpdate(Task& task, double dt);
// The running level as a value, or nil.
Value levelValue();
// `wait` unset or true: true; false: false.
bool waitsOn(const Task& task);
// ease(t) of a tween: a callable `ease` is called, a name is one of the shared named eases.
double easeOf(const Value& ease, double t);
// A field that builders set on tasks and that copies onto other objects leave out.
bool isBuilderField(const Value& key);
// Makes a dialog by its `dialogs` id through the scene's createDialog; nil when none.
Value createSceneDialog(const char* id);
// Adds a node under the level's layer of that name (the scene when there is no level).
void addToLevelLayer(const Value& node, const char* layer);
// A node gone from the tree: nil, or its `__deleted` mark is set.
bool isGone(const Value& node);

// Files a task class derived from ScriptTask.
ClassDef taskClass(const char* name);

}  // namespace lo
