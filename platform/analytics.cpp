/*
 * Registers QF.trackEvent through recordedService, under the service name analytics.
 */
#include "platform/analytics.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/call_log.h"

namespace lo {

void installAnalytics() {
  recordedService(globalTable("QF"), "trackEvent", "analytics");
}

}  // namespace lo
