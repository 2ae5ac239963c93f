/*
 * Registers the effects by running the installer of upgrade effects.
 */
#include "script/effects/register.h"

namespace lo {

void registerEffects() {
  installUpgradeEffects();
}

}  // namespace lo
