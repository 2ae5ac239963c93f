#include "script/level/register.h"

namespace lo {

void registerLevel() {
  installTorLevel();
  installLevelTriggers();
  installCustomerSpawning();
  installMinigameQueue();
  installLevelActors();
}

}  // namespace lo
