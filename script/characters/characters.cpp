// The game's character hooks: whether a character takes work, and the stationary staff that wait
// at a spot, walk back to it after each work and return where they were made at the level's end.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/tasks/task.h"
#include "script/characters/register.h"
#include "script/keys.h"

namespace lo {

namespace {

bool samePoint(const Value& a, const Value& b) {
  return a.isTable() && b.isTable() && a[K::x] == b[K::x] && a[K::y] == b[K::y];
}

bool atSpot(const Value& self) {
  Value wp = self[K::waitPosition];
  return wp.isTable() && self[K::x] == wp[K::x] && self[K::y] == wp[K::y];
}

// The engine operation of StationaryCharacter's base, called with the same arguments.
Values callBase(const char* name, Args a) {
  Value base = Value(getClass("StationaryCharacter"))[K::super];
  Value f = base.isTable() ? base[Value(name)] : Value();
  return f.isCallable() ? f.call(a) : Values{};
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
  ClassDef(getClass("Character")).method("isWorkActive", [](Args a) -> Values {
    return {!arg(a, 0)[K::workActive].isFalse()};
  });
  ClassDef(getClass("StationaryCharacter"))
      .method("init",
              [](Args a) {
                callBase("init", a);
                arg(a, 0).asTable()->set(K::originalPosition, arg(a, 0)[K::location]);
              })
      .method("onLevelInitialized",
              [](Args a) {
                callBase("onLevelInitialized", a);
                Value self = arg(a, 0);
                backToWaitPosition(self);
                self.asTable()->set(Value("doWalkToLock"), true);
                self.asTable()->set(Value("positionLock"), self[K::waitPosition]);
              })
      .method("onLevelEnd",
              [](Args a) {
                callBase("onLevelEnd", a);
                invoke(arg(a, 0), "addTask", walkTask(arg(a, 0)[K::originalPosition]));
              })
      .method("evaluateAtStationaryPosition",
              [](Args a) {
                if (atSpot(arg(a, 0)))
                  setStationary(arg(a, 0));
                else
                  invoke(arg(a, 0), "removeAppearance", K::stationary);
              })
      .method("backToWaitPosition", [](Args a) { backToWaitPosition(arg(a, 0)); })
      .method("isWorkActive", [](Args a) -> Values {
        Value active = arg(a, 0)[K::stationaryActive];
        if (!active.truthy()) return {active};
        Value base = Value(getClass("Character"))["isWorkActive"];
        return base.call(a);
      });
}

void installPlayerScripts() {
  for (const char* name : {"TorCharacter", "Player", "TorPlayer"})
    qfAssert(getClass(name) != nullptr, std::string("Engine class missing: ") + name);
}

}  // namespace lo
