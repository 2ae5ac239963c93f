/*
 * Files four operations in `QF` that log their arguments under "browser" and return nothing to the
 * script.
 */
#include "platform/browser.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/call_log.h"

namespace lo {

void installBrowser() {
  Table& qf = globalTable("QF");
  for (const char* op :
       {"openInBrowser", "openInBrowserULT", "openCustomerSupport", "tryOpenQFHBApp"})
    recordedService(qf, op, "browser");
}

}  // namespace lo
