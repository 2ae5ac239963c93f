// Build and platform switches the engine sets as globals (`isPhone`, `Windows`, `isDevelopment`,
// `doFacebook`, ...), with the values of a desktop build, and the build's link settings
// (`linkURLs`, `browserAllowedHosts`, `legalSiteURL`, `defaultAdURL`); tests may change them after
// boot.
#pragma once

namespace lo {

void installBuildSwitches();

}  // namespace lo
