/*
 * Gathers the front end's installers into one call, which runs them once each in the order listed.
 */
#include "script/ui/front_end/register.h"

namespace lo {

void registerFrontEnd() {
  installStartDialog();
  installMainMenu();
  installLanguageDialog();
  installSettingsDialog();
  installProfileDialogs();
  installDeleteSlotDialog();
  installCreditsDialog();
  installHowToPlayDialog();
  installPromotionalDialogs();
  installRestLayerDialogs();
}

}  // namespace lo
