// Input: clicks, mouse-downs and keys, real or scripted, all go through one path (deliver).
#pragma once

#include "platform/core/main_loop.h"
#include "platform/core/node.h"

namespace lo {

// The shown dialogs from the top get `onMouseLeftDown` / `onKeyDown` (a shown modal one keeps the
// input from what lies beneath); a click then goes to the running tasks (`taskSystem:click`), to
// the topmost clickable node under the point (`onClick`; a `Switch` flips its `state` and gets
// `valueChanged` first) and, when it lands in the level, to `level:handleClick(hit, x, y)`.
// A window's press and release are a MouseDown and a Release, the two halves of a Click; a Move
// only moves the point. `QF.getMouseCursorPos` gives the last point.
void deliver(const InputEvent& e);
// Makes a ClickOn a Click at the centre of the topmost shown node of that name in the scene; the
// hit test then gives the press to whatever lies on top there. False when the scene shows no
// such node.
bool placeOnTarget(InputEvent& e);
// The topmost shown, enabled, clickable node at the screen point, or nullptr.
GameNode* hitTestScene(double x, double y);
void installInput();

}  // namespace lo
