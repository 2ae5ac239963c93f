// ClickAnimationObject: a prop whose click plays its scripted animation `clickAnimation` at once,
// every click, without sending a worker; runs started while one plays overlap.
#include "engine/runtime.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"

namespace lo {

namespace {

Values onClick(Object& self, Args) {
  Value id = self.get(K::clickAnimation);
  Value ts = global("taskSystem");
  qfAssert(id.isString(),
           "ClickAnimationObject '" + toText(self.get(K::name)) + "' has no clickAnimation");
  if (id.isString() && ts.isTable()) invoke(ts, K::createAnimation, id);
  return {true};
}

}  // namespace

void installClickAnimationObject() {
  scriptClass("ClickAnimationObject", "Object").method<Object>("onClick", onClick);
}

}  // namespace lo
