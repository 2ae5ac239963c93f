#include "script/objects/register.h"

namespace lo {

void installObjectClasses() {
  installToggleObject();
  installParticleObject();
  installPointCollection();
  installPrefabSpawner();
  installFollowObject();
  installCrowdController();
}

}  // namespace lo
