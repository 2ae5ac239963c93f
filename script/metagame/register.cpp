/*
 * Calls the metagame's installers one after another, beginning with the upgrade catalogue and
 * ending with the picture stage.
 */
#include "script/metagame/register.h"

namespace lo {

void registerMetagame() {
  installUpgradeCatalogue();
  installShopDialog();
  installShopTutorial();
  installBuyDiamondsDialog();
  installAchievementPopup();
  installAchievementsDialog();
  installDressupDialog();
  installDressupPopup();
  installShareDressDialog();
}

}  // namespace lo
