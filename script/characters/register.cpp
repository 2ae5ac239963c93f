#include "script/characters/register.h"

namespace lo {

void registerCharacters() {
  installCharacterHooks();
  installPlayerScripts();
  installCustomerScripts();
}

}  // namespace lo
