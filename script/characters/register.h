// The heroine, staff and customers: the work hooks of characters and the stationary staff, then
// the check that the player's engine classes are filed.
#pragma once

namespace lo {

void registerCharacters();

void installCharacterHooks();
void installPlayerScripts();

}  // namespace lo
