// The heroine, staff and customers: the work hooks of characters and the stationary staff, then
// the check that the player's engine classes are filed, then the staff: the entertainer, the
// helper and the restocker.
#pragma once

namespace lo {

void registerCharacters();

void installCharacterHooks();
void installPlayerScripts();
void installStaff();

}  // namespace lo
