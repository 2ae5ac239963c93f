#include "script/metagame/register.h"

namespace lo {

void registerMetagame() {
  installUpgradeCatalogue();
  installShopDialog();
  installDressupDialog();
  installDressupPopup();
  installShareDressDialog();
}

}  // namespace lo
