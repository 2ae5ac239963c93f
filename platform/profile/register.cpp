/*
 * Installs the profile features in one call; the player classes go last, as their install already
 * loads a profile, reading `QF.settings.currentPlayer` for its slot.
 */
#include "platform/profile/register.h"

#include "platform/profile/paper_doll.h"
#include "platform/profile/player.h"
#include "platform/profile/profiles.h"
#include "platform/profile/save_store.h"
#include "platform/profile/settings.h"

namespace lo {

void registerEngineProfile() {
  installSerializeTable();
  installPaperDoll();
  installSettings();
  installProfiles();
  installSceneProfileOperations();
  installPlayerClasses();
}

}  // namespace lo
