/*
 * Files the shop-floor script classes by running their install functions in a fixed order, and
 * provides the helper that replaces a class step while keeping the previous one callable.
 */
#include "script/objects/register.h"

#include "engine/keys.h"

namespace lo {

// The current step must be read before the new one is filed, or the native_ entry would hold the
// replacement. A second call for the same name stores the first replacement there.
void overrideKeepingNative(Table* cls, std::string_view name, Function::Fn step) {
  Value key{name};
  cls->rawset(Value("native_" + std::string(name)), cls->get(key));
  ClassDef(cls).method(name, std::move(step));
}

void registerObjects() {
  installSpriteExtScripts();
  installObjectScripts();
  installBalloonScripts();
  installOrderBalloonForProducts();
  installToggleObject();
  installParticleObject();
  installPointCollection();
  installPrefabSpawner();
  installCamera();
  installFollowObject();
  installCrowdController();
  installDecorations();
  installAvatarButton();
  installFlamingoEasterEgg();
  installWorkProxies();
  installVendingMachine();
  installSewingMachine();
  installRestocking();
  installParrot();
  installPoseModel();
  installDJBoothParty();
  installAreaTriggers();
  installEscalator();
  installRevolvingDoor();
  installVehicles();
  installPigeons();
  installFixableObjects();
  installMouse();
  installHiddenObjects();
  installClickAnimationObject();
}

}  // namespace lo
