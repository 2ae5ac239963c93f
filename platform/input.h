// Input: clicks, mouse-downs and keys, real or scripted, go through one path: the shown dialogs
// from the top get `onMouseLeftDown` / `onKeyDown` (a modal one keeps the input from what lies
// beneath); a click goes to the running tasks (`taskSystem:click`), then to the topmost clickable
// node under the point (`onClick`; a `Switch` flips its `state` and gets `valueChanged` first),
// then, when it lands in the level, to `level:handleClick(hit, x, y)`. A shown modal dialog keeps
// the click from tasks and level. `QF.getMouseCursorPos` gives the last point.
#pragma once

#include "platform/main_loop.h"
#include "platform/node.h"

namespace lo {

void deliver(const InputEvent& e);
// The topmost shown, enabled, clickable node at the screen point, or nullptr.
GameNode* hitTestScene(double x, double y);
void installInput();

}  // namespace lo
