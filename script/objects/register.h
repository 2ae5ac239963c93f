// The shop-floor object classes, filed in order when the game boots.
#pragma once

namespace lo {

void installObjectClasses();

// One per class family, in the order register.cpp files them.
void installToggleObject();
void installParticleObject();
void installPointCollection();
void installPrefabSpawner();
void installFollowObject();
void installCrowdController();

}  // namespace lo
