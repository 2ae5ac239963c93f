#include "platform/services/build_switches.h"

#include "engine/runtime.h"
#include "engine/table.h"

namespace lo {

void installBuildSwitches() {
  for (const char* off :
       {"isPhone", "isMobile", "isVanilla", "iOS", "isiOSAppStore", "isOSXAppStore",
        "isAppleArcade", "isPlayStore", "isKindleStore", "isDevelopment", "doFacebook",
        "doCustomerSupport", "showUpsell", "SKIP_STORY", "SKIP_STORY_START_DIALOGS", "SKIP_SHOP"})
    setGlobal(off, Value(false));
  setGlobal("Windows", Value(true));
  setGlobal("gameVersion", Value("1.0.0"));
  setGlobal("defaultSoundVolume", Value(1));
  setGlobal("defaultMusicVolume", Value(1));
  // Build settings of the outside world: the pages behind the game's link keys, the hosts the
  // browser may open, the legal site and the house advert's default link.
  const char* const site = "https://www.lorisa.example";
  setGlobal("linkURLs", Value(record({{"facebookLikeURL", std::string(site) + "/like"},
                                      {"storiesURL", std::string(site) + "/stories"}})));
  setGlobal("browserAllowedHosts",
            Value(list({Value("www.lorisa.example"), Value("legal.lorisa.example")})));
  setGlobal("legalSiteURL", Value("https://legal.lorisa.example"));
  setGlobal("defaultAdURL", Value(std::string(site) + "/news"));
}

}  // namespace lo
