// Helpers the front-end dialogs share (over the field helpers of engine/fields.h): parts looked
// up into fields, click handlers that find their dialog from the clicked node, and the engine
// operations the dialogs call.
#pragma once

#include <string>

#include "engine/fields.h"
#include "engine/table.h"
#include "platform/core/node.h"
#include "script/ui/declaration.h"

namespace lo::front_end {

inline Value self(Table& t) {
  return Value(&t);
}
// Looks parts up into fields: {field, part name}.
void lookUp(const Value& node, std::initializer_list<std::pair<const char*, const char*>> parts);
// The nearest node from n upward whose class derives from className, or nil.
Value ownerOf(GameNode* n, const char* className);
// A click handler that calls `method` on the clicked node's nearest owner of class ownerClass,
// with the clicked node. It holds no node, so it keeps nothing alive.
Value callOwner(const char* ownerClass, const char* method);
// node.onClick = callOwner(ownerClass, method); nothing for a missing node.
void onClick(const Value& node, const char* ownerClass, const char* method);
// gameInfo:getLevelNumber of a level key table {seasonID, chapterID, levelID}; 1 without one.
double levelNumberOf(const Value& levelKey);
double unitWidth();
double unitHeight();
// The scene's operation on its arguments: scene:op(...).
Values sceneCall(const char* op, std::initializer_list<Value> args = {});
Value qfCall(const char* op, std::initializer_list<Value> args = {});
// A modal dialog at x 0, y 0 anchored at its centre, whose parts hang under a centred `gameNode`.
Value centredModal(const char* className, bool autoCenter, std::initializer_list<Value> parts);
// Message labels take text size 48, times 1.3 on phones.
double messageTextSize();

}  // namespace lo::front_end
