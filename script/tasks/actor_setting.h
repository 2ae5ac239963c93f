// Actor settings of tasks: a content string compiled into an operation of (actor, task).
#pragma once

#include <string>

#include "engine/value.h"

namespace lo {

// The operation, or nil when the text does not compile.
Value compileActorSetting(const std::string& text);

}  // namespace lo
