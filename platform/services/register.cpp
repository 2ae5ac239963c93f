#include "platform/services/register.h"

#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/services/build_switches.h"
#include "platform/services/game_info.h"
#include "platform/services/game_services.h"
#include "platform/services/secondary_archive.h"
#include "platform/services/social.h"

namespace lo {

void registerEngineServices() {
  installBuildSwitches();
  installAnalytics();
  installSocial();
  installGameServices();
  installSecondaryArchive();
  installBrowser();
  installGameInfo();
}

}  // namespace lo
