#include "script/metagame/register.h"

namespace lo {

void registerMetagame() {
  installUpgradeCatalogue();
  installShopDialog();
  installAchievementPopup();
  installAchievementsDialog();
}

}  // namespace lo
