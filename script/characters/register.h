// The heroine, staff and customers: the work hooks of characters and the stationary staff, then
// the check that the player's engine classes are filed, then the staff: the entertainer, the
// helper and the restocker; last the customers' clicks and delivery minigames.
#pragma once

namespace lo {

void registerCharacters();

void installCharacterHooks();
void installPlayerScripts();
void installStaff();
void installCustomerScripts();

}  // namespace lo
