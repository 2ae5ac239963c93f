// Analytics: `QF.trackEvent(name, parameters)`. The stand-in records each event in the call log
// and appends it as the line "<name> <parameters>" to analytics.log in the data folder (memory
// only without one); nothing is sent anywhere.
#pragma once

#include <string>

namespace lo {

// The log file of this run's data folder, "" without one.
std::string analyticsLogFile();
void installAnalytics();

}  // namespace lo
