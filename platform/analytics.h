// Analytics: `QF.trackEvent(name, parameters)`. The stand-in appends each event to a local log
// (the call log) and uploads nothing.
#pragma once

namespace lo {

void installAnalytics();

}  // namespace lo
