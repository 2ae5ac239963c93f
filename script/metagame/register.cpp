#include "script/metagame/register.h"

namespace lo {

void registerMetagame() {
  installUpgradeCatalogue();
  installShopDialog();
  installAchievementPopup();
  installAchievementsDialog();
  installDressupDialog();
  installDressupPopup();
  installShareDressDialog();
}

}  // namespace lo
