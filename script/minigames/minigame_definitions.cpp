// The minigame definitions are content, filed in `minigames` beside the controls' declarations.
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "script/minigames/register.h"

namespace lo {

void installMinigameDefinitions() {
  globalTable("minigames");
  ContentResult r = doContent("minigames\\minigames");
  qfAssert(r.ok, r.error);
}

}  // namespace lo
