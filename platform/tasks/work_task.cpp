/*
 * Runs a task in which an actor walks to an object and works there. `start` resolves the target
 * into `workObject`, which the later steps read, so it has to come first. `update` walks until
 * `arrive` asks the object whether work may begin, then counts time in Working or Refusing.
 * `finish` and `cancel` move the phase to Over, which keeps the closing callbacks from running
 * twice.
 */
#include "platform/tasks/work_task.h"

#include <string>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/level.h"
#include "platform/task_system.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/walk_to_task.h"

namespace lo {

namespace {

const Value kTarget{"target"};
const Value kWorkObject{"workObject"};
const Value kWalkAnimation{"walkAnimation"};
const Value kOnWorkUpdate{"onWorkUpdate"};
const Value kResolveActorName{"resolveActorName"};

void tell(const char* what, WorkTask& t) {
  Level* level = currentLevel();
  if (level && level->observer.work)
    level->observer.work(level->shiftTime, what, t.actor(), t.get(kWorkObject));
}

// The work position, or false when the actor works where it stands.
bool workPos(WorkTask& t, double& x, double& y) {
  // Coordinates are written only when both are numbers; otherwise the caller's values stay as they
  // were.
  Value pos = first(invoke(t.get(kWorkObject), "getWorkPos", t.actor()));
  if (!pos.isTable() || !pos[K::x].isNumber() || !pos[K::y].isNumber()) return false;
  x = pos[K::x].asNumber();
  y = pos[K::y].asNumber();
  return true;
}

void arrive(WorkTask& t) {
  Value self(&t), object = t.get(kWorkObject);
  playDefaultAnimationOf(t.actor());
  // An object that answers nil or false refuses. The actor hears of it through the second argument
  // of `onActorWorkStart`, after the phase has been set.
  bool started = first(invoke(object, "onWorkStart", self)).truthy();
  tell(started ? "start" : "refuse", t);
  t.phase = started ? WorkTask::Phase::Working : WorkTask::Phase::Refusing;
  t.workTime = 0;
  invoke(t.actor(), "onActorWorkStart", self, started);
}

Values start(WorkTask& t, Args) {
  Value target = t.get(kTarget);
  if (target.isString())
    target = first(invoke(Value(taskSystem()), kResolveActorName, target, Value()));
  if (!t.actor().isTable() || !target.isTable()) {
    qfAssert(false, "WorkTask needs an actor and a target object (" + toText(t.get(kTarget)) + ")");
    return {Value(false)};
  }
  t.set(kWorkObject, target);
  double x, y;
  // Arriving at once leaves the Walking phase, so `update` goes straight to the work and no walk
  // animation is shown.
  if (!workPos(t, x, y)) {
    arrive(t);
    return {};
  }
  Value walk = t.actor()[kWalkAnimation];
  stopLoopingAnimation(t.actor());
  showAnimation(t.actor(), walk.isString() ? walk.str() : "walk", 1);
  return {};
}

Values update(WorkTask& t, Args a) {
  double dt = arg(a, 0).asNumber();
  if (t.phase == WorkTask::Phase::Walking) {
    double x = 0, y = 0, unused = 0;
    // The position is asked for again each tick, so a moved object is followed; if it no longer
    // gives one, the actor arrives where it stands.
    if (workPos(t, x, y) && !walkTowards(t, t.actor(), x, y, dt, unused)) return {Value(false)};
    arrive(t);
    // Only the rest of the tick counts as work: if the walk needs 10 of 16 ms, 6 remain.
    dt = unused;
  }
  Value object = t.get(kWorkObject);
  // A refused task skips this callback but still waits out its duration below.
  if (t.phase == WorkTask::Phase::Working && object[kOnWorkUpdate].isCallable() &&
      first(invoke(object, kOnWorkUpdate, Value(&t), dt)).truthy()) {
    t.unusedTime = 0;
    return {Value(true)};
  }
  t.workTime += dt;
  double d = t.duration();
  if (t.workTime < d) return {Value(false)};
  // With a duration of 1000, 990 worked and a 16 ms tick, 6 ms go back. The minimum caps this at
  // the current tick if the duration shrinks meanwhile.
  t.unusedTime = std::min(dt, t.workTime - d);
  return {Value(true)};
}

void giveUp(WorkTask& t, bool tellIt) {
  Value self(&t), object = t.get(kWorkObject);
  // Read before the phase is overwritten, since the actor gets `onActorWorkFinish` only if its
  // work had begun.
  bool working = t.phase == WorkTask::Phase::Working;
  t.phase = WorkTask::Phase::Over;
  invoke(object, "onWorkCancel", self);
  if (working) invoke(t.actor(), "onActorWorkFinish", self);
  if (tellIt) tell("cancel", t);
}

Values finish(WorkTask& t, Args) {
  Value self(&t);
  switch (t.phase) {
    case WorkTask::Phase::Working:
      t.phase = WorkTask::Phase::Over;
      invoke(t.get(kWorkObject), "onWorkFinish", self);
      invoke(t.actor(), "onActorWorkFinish", self);
      tell("finish", t);
      break;
    case WorkTask::Phase::Refusing:
      // The refusal was already reported on arrival, so no "cancel" follows it.
      giveUp(t, false);
      break;
    case WorkTask::Phase::Walking:
      giveUp(t, true);
      break;
    case WorkTask::Phase::Over:
      break;
  }
  endSelf(t);
  return {};
}

Values cancel(WorkTask& t, Args) {
  if (t.phase != WorkTask::Phase::Over) giveUp(t, t.phase != WorkTask::Phase::Refusing);
  return {};
}

}  // namespace

void installWorkTask() {
  nativeClass<WorkTask>("WorkTask", "Task")
      .method<WorkTask>("start", start)
      .method<WorkTask>("update", update)
      .method<WorkTask>("finish", finish)
      .method<WorkTask>("cancel", cancel);
}

}  // namespace lo
