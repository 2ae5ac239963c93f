/*
 * Hands setting text to compileExpression with the parameters actor and task.
 */
#include "script/tasks/actor_setting.h"

#include "engine/reader.h"

namespace lo {

Value compileActorSetting(const std::string& text) {
  return compileExpression(text, {"actor", "task"});
}

}  // namespace lo
