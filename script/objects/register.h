// The game's shop-floor objects: `SpriteExt` and `Object` with the work protocol, the speech
// balloons of objects, the order balloon for products, and the props that dress a level (toggle,
// particle holder, point collection, prefab spawner), each filed by its install function.
#pragma once

#include <string_view>

#include "engine/class_registry.h"

namespace lo {

void registerObjects();

// Replaces an engine step of a class, keeping the engine's own as "native_<name>".
void overrideKeepingNative(Table* cls, std::string_view name, Function::Fn step);

void installSpriteExtScripts();
void installObjectScripts();
void installBalloonScripts();
void installOrderBalloonForProducts();
void installToggleObject();
void installParticleObject();
void installPointCollection();
void installPrefabSpawner();

}  // namespace lo
