// The game's shop-floor objects: `SpriteExt` and `Object` with the work protocol, the speech
// balloons of objects, the order balloon for products, and the props that dress a level (toggle,
// particle holder, point collection, prefab spawner), the map's decorations (rotating and
// transform objects, the avatar button, the flamingo easter egg), each filed by its install
// function.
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
// A placeholder that puts a prefab into the level when the level is initialised, plays its
// keyframe clip on it and leaves play.
void installPrefabSpawner();
// The level's camera: an invisible level object whose `position` is the level point shown at
// the centre of the reference screen and whose `scale` ({x, y}) is an inverse zoom; the game
// layer follows every write of either, and every tick.
void installCamera();
// FollowObject: one sprite trails another (started and stopped by the follow tasks).
void installFollowObject();
// CrowdController: extra characters of given types at given points, shown and hidden together
// and lent to the crowd tasks.
void installCrowdController();
void installDecorations();
void installAvatarButton();
void installFlamingoEasterEgg();
// WorkAnimationObject (a work that plays scripted animations in turn) and WorkProxyObject (work
// at another object on the proxy's behalf).
void installWorkProxies();
// VendingMachine: a timing chooser over hidden product sources.
void installVendingMachine();
// SewingMachine, Sketchpad and the SpriteExtMimic layer that copies a worker's look.
void installSewingMachine();
// Restocker and StockingProxy: the objects that refill the stock of product sources.
void installRestocking();
// Parrot: drops feathers, product sources whose pickup stocks another source.
void installParrot();
// The shop-floor props: the pose model, the DJ booth party, area triggers with the appearance
// handler, the escalator, the revolving door, vehicles with wheels, pigeons.
void installPoseModel();
void installDJBoothParty();
void installAreaTriggers();
void installEscalator();
void installRevolvingDoor();
void installVehicles();
void installPigeons();
// FixableObject, FixableObjectAnimated and ElevatorFixableObject: objects a fix event breaks and
// a worker repairs.
void installFixableObjects();
// Mouse: the collectable mouse of the shop interiors.
void installMouse();
// HiddenObjectAchievement and HiddenObject: objects found by a click.
void installHiddenObjects();
// ClickAnimationObject: a prop whose click plays a scripted animation.
void installClickAnimationObject();

}  // namespace lo
