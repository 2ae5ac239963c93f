/*
 * Runs both content files in order and asserts that each one loaded without error.
 */
#include "script/configuration.h"

#include "engine/content_loader.h"
#include "engine/runtime.h"

namespace lo {

void installConfiguration() {
  for (const char* path : {"WISP", "branding\\branding"}) {
    ContentResult r = doContent(path);
    qfAssert(r.ok, r.error);
  }
}

}  // namespace lo
