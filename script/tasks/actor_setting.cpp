#include "script/tasks/actor_setting.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"

namespace lo {

Value compileActorSetting(const std::string& text) {
  Value compile = global("QF.compileActorSetting");
  return compile.isFunction() ? first(compile(Value(text))) : Value();
}

}  // namespace lo
