/*
 * Installs the minigame dialog first, then its controls, then the definitions.
 */
#include "script/minigames/register.h"

namespace lo {

void registerMinigames() {
  installMinigameDialog();
  installMinigameControls();
  installMinigameDefinitions();
}

}  // namespace lo
