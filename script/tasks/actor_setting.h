// Actor settings of tasks: a content string such as "actor.visible" compiled into an operation
// of (actor, task); the task system calls it and takes its answer as the setting.
#pragma once

#include <string>

#include "engine/value.h"

namespace lo {

// The operation, or nil when the text does not compile.
Value compileActorSetting(const std::string& text);

}  // namespace lo
