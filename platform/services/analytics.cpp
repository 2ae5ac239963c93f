/*
 * Registers `trackEvent` on the `QF` table, which records each call first and then appends it to
 * the log file if there is a data folder.
 */
#include "platform/services/analytics.h"

#include <fstream>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/script_services.h"
#include "platform/profile/save_store.h"

namespace lo {

std::string analyticsLogFile() {
  std::string folder = dataFolder();
  return folder.empty() ? "" : folder + "/analytics.log";
}

void installAnalytics() {
  defineFunction(globalTable("QF"), "trackEvent", [](Args a) -> Values {
    recordCall("analytics", "trackEvent", a);
    std::string file = analyticsLogFile();
    if (file.empty()) return {};
    std::ofstream out(file, std::ios::app);
    // A nil second argument leaves the separator in place, so an event "start" alone gives "start"
    // and a trailing space.
    out << toText(arg(a, 0)) << ' ' << (arg(a, 1).isNil() ? "" : toText(arg(a, 1))) << '\n';
    if (!out) engineError("Analytics: cannot append to " + file);
    return {};
  });
}

}  // namespace lo
