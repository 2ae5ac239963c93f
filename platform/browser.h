// Browser and outside apps: `QF.openInBrowser`, `QF.openInBrowserULT`, `QF.openCustomerSupport`,
// `QF.tryOpenQFHBApp`. The stand-in opens nothing and records each request.
#pragma once

namespace lo {

void installBrowser();

}  // namespace lo
