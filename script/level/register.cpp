/*
 * Runs the install steps of the level code in a fixed order.
 */
#include "script/level/register.h"

#include "script/level/level_description.h"

namespace lo {

void registerLevel() {
  installTorLevel();
  installLevelTriggers();
  installCustomerSpawning();
  installMinigameQueue();
  installLevelActors();
  installLevelDescriptions();
}

}  // namespace lo
