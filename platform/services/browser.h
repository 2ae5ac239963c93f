// Browser and outside apps: `QF.openInBrowser`, `QF.openInBrowserULT`, `QF.openCustomerSupport`,
// `QF.tryOpenQFHBApp`. The stand-in opens nothing: it records each request, and records a page as
// opened only when it is safe to open: a key of the game's link table (the build setting
// `linkURLs`) or an https address whose host is on the build setting `browserAllowedHosts`.
// Anything else is refused with an error naming it.
#pragma once

#include <string>
#include <vector>

namespace lo {

// The addresses opened so far in this run, oldest first.
std::vector<std::string>& openedPages();
// The host of an https address on the allowlist, else "".
std::string allowedHost(const std::string& url);
void installBrowser();

}  // namespace lo
