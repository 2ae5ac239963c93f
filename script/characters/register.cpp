/*
 * Runs the four character installers, the shared hooks before the staff.
 */
#include "script/characters/register.h"

namespace lo {

void registerCharacters() {
  installCharacterHooks();
  installPlayerScripts();
  installStaff();
  installCustomerScripts();
}

}  // namespace lo
