// The game's character hooks: whether a character takes work, and the stationary staff that wait
// at a spot, walk back to it after each work and return where they were made at the level's end.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/level/character.h"
#include "platform/tasks/task.h"
#include "script/characters/register.h"
#include "script/keys.h"
#include "script/super_call.h"

namespace lo {

namespace {

bool samePoint(const Value& a, const Value& b) {
  return a.isTable() && b.isTable() && a[K::x] == b[K::x] && a[K::y] == b[K::y];
}

bool atSpot(const Value& self) {
  Value wp = self[K::waitPosition];
  return wp.isTable() && self[K::x] == wp[K::x] && self[K::y] == wp[K::y];
}

Value walkTask(const Value& target) {
  return Value(
      record({{K::class_, "WalkToTask"}, {"target", target}, {"playDefaultOnFinish", true}}));
}

void setStationary(const Value& self) {
  invoke(self, "setAppearance", K::stationary, K::stationary);
}

// The walk back to the spot is queued or under way (a cleared queue has cancelled it when not).
// Without a task system the record waits on the character's own queue.
bool walkingBack(const Value& self) {
  Table* walk = self[K::walkBackToStationaryPositionTask].asTable();
  auto* task = dynamic_cast<Task*>(walk);
  return walk && (!task || !task->done());
}

void backToWaitPosition(const Value& self) {
  Value spot = self[K::waitPosition];
  if (!spot.isTable()) {
    qfAssert(false, "StationaryCharacter '" + toText(self[K::name]) + "' has no waitPosition");
    return;
  }
  if ((samePoint(self[K::wp], spot) && walkingBack(self)) || atSpot(self)) {
    setStationary(self);
    return;
  }
  Table& me = *self.asTable();
  me.set(K::wp, spot);
  me.set(K::walkBackToStationaryPositionTask, first(invoke(self, "addTask", walkTask(spot))));
  // The call task hands its actor over: a closure holding the character would keep it alive.
  Value done = fn([](Args a) -> Values {
    Value self = arg(a, 0);
    if (!self.isTable()) return {};
    invoke(self, "evaluateAtStationaryPosition");
    if (self[K::arriveAtWaitPos].isCallable())
      invoke(self, K::arriveAtWaitPos, self[K::waitPosition], atSpot(self));
    self.asTable()->set(K::wp, Value());
    return {};
  });
  invoke(self, "addTask", Value(record({{K::class_, "CallTask"}, {"func", done}})));
}

}  // namespace

void installCharacterHooks() {
  ClassDef(getClass("Character"))
      .method<Character>("isWorkActive", [](Character& self, Args) -> Values {
        return {!self.get(K::workActive).isFalse()};
      });
  ClassDef(getClass("StationaryCharacter"))
      .method<Character>("init",
                         [](Character& self, Args a) {
                           callSuper("StationaryCharacter", K::init, self, a);
                           self.set(K::originalPosition, self.get(K::location));
                         })
      .method<Character>("onLevelInitialized",
                         [](Character& self, Args a) {
                           callSuper("StationaryCharacter", K::onLevelInitialized, self, a);
                           backToWaitPosition(Value(&self));
                           self.set(K::doWalkToLock, true);
                           self.set(K::positionLock, self.get(K::waitPosition));
                         })
      .method<Character>("onLevelEnd",
                         [](Character& self, Args a) {
                           callSuper("StationaryCharacter", K::onLevelEnd, self, a);
                           invoke(Value(&self), K::addTask,
                                  walkTask(self.get(K::originalPosition)));
                         })
      .method<Character>("evaluateAtStationaryPosition",
                         [](Character& self, Args) {
                           Value me(&self);
                           if (atSpot(me))
                             setStationary(me);
                           else
                             invoke(me, "removeAppearance", K::stationary);
                         })
      .method<Character>("backToWaitPosition",
                         [](Character& self, Args) { backToWaitPosition(Value(&self)); })
      .method<Character>("isWorkActive", [](Character& self, Args a) -> Values {
        Value active = self.get(K::stationaryActive);
        if (!active.truthy()) return {active};
        return callSuper("StationaryCharacter", K::isWorkActive, self, a);
      });
}

void installPlayerScripts() {
  for (const char* name : {"TorCharacter", "Player", "TorPlayer"})
    qfAssert(getClass(name) != nullptr, std::string("Engine class missing: ") + name);
}

}  // namespace lo
