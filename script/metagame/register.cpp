#include "script/metagame/register.h"

namespace lo {

void registerMetagame() {
  installUpgradeCatalogue();
}

}  // namespace lo
