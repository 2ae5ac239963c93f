/*
 * Sets the globals that tell scripts about the build. The listed switches become an explicit false
 * rather than staying nil, and `Windows` is the one platform flag set to true.
 */
#include "platform/build_switches.h"

#include "engine/runtime.h"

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
}

}  // namespace lo
