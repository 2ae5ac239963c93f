/*
 * Runs one job as a state machine kept in `phase`: Walking leads to Working or Refusing, or
 * straight to Over when the target is gone. `start` resolves the target into `workObject`, which
 * the later steps read; `update` moves the actor, has `arrive` ask the target, then counts time.
 * `finish` and `cancel` tell the target and the actor how it ended. Once the phase is Over,
 * neither calls the work hooks again.
 */
#include "platform/level/work_task.h"

#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"
#include "platform/level/customer_walk.h"
#include "platform/level/level.h"
#include "platform/level/object.h"
#include "platform/level/shift_score.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/task_system.h"
#include "platform/tasks/walk_to_task.h"

namespace lo {

namespace {

void tell(const char* what, WorkTask& t) {
  Level* level = currentLevel();
  // Finished work is noted on the level even when no observer is set; the observer hears of it
  // after that.
  if (level && std::string(what) == "finish") noteWorkFinished(*level, t.get(K::workObject));
  if (level && level->observer.work)
    level->observer.work(level->now(), what, t.actor(), t.get(K::workObject));
}

// The work position, or false when the actor works where it stands.
bool workPos(WorkTask& t, double& x, double& y) {
  Value pos = first(invoke(t.get(K::workObject), "getWorkPos", t.actor()));
  if (!pos.isTable() || !pos[K::x].isNumber() || !pos[K::y].isNumber()) return false;
  x = pos[K::x].asNumber();
  y = pos[K::y].asNumber();
  return true;
}

bool stationary(const Value& actor) {
  return derivesFrom(actor, "StationaryCharacter") && actor[K::waitPosition].isTable();
}

// A stationary character sent to work gives up its selection and is busy until it is back.
void leaveSpot(WorkTask& t) {
  Table* actor = t.actor().asTable();
  if (!stationary(t.actor())) return;
  actor->set(K::selected, false);
  actor->set(K::clickable, false);
}

// The engine brings a stationary character back to its spot once its last queued work ended.
void backToSpot(WorkTask& t) {
  Value actor = t.actor();
  if (stationary(actor) && pendingWorkTasks(actor) == 0)
    protectedInvoke(actor, K::backToWaitPosition);
}

// The object left the floor, or is a customer on its way out: the work is off, with no walk and
// no refusal.
bool targetGone(const Value& object) {
  Table* t = object.asTable();
  return !t || isObsolete(t) || groupLeaving(object);
}

// The target's answer picks the phase, and the actor's hook runs last so that it finds the phase
// and a zeroed clock in place. The default animation comes first, so one started by either hook is
// not overwritten.
void arrive(WorkTask& t) {
  Value self(&t), object = t.get(K::workObject);
  playDefaultAnimationOf(t.actor());
  bool started = first(invoke(object, "onWorkStart", self)).truthy();
  tell(started ? "start" : "refuse", t);
  t.phase = started ? WorkTask::Phase::Working : WorkTask::Phase::Refusing;
  t.workTime = 0;
  invoke(t.actor(), "onActorWorkStart", self, started);
}

Values start(WorkTask& t, Args) {
  Value target = t.get(K::target);
  if (target.isString())
    target = first(invoke(Value(taskSystem()), K::resolveActorName, target, Value()));
  if (!t.actor().isTable() || !target.isTable()) {
    qfAssert(false,
             "WorkTask needs an actor and a target object (" + toText(t.get(K::target)) + ")");
    return {Value(false)};
  }
  t.set(K::workObject, target);
  // Over is set here so that a later `finish` only ends the task and calls no hook of a target
  // that never began.
  if (targetGone(target)) {
    t.phase = WorkTask::Phase::Over;
    return {Value(false)};
  }
  leaveSpot(t);
  double x, y;
  // With no position to walk to, the target is asked at once, so the phase has left Walking before
  // the first `update`.
  if (!workPos(t, x, y)) {
    arrive(t);
    return {};
  }
  Value walk = t.actor()[K::walkAnimation];
  stopLoopingAnimation(t.actor());
  showAnimation(t.actor(), walk.isString() ? walk.str() : "walk", 1);
  return {};
}

Values update(WorkTask& t, Args a) {
  double dt = arg(a, 0).asNumber();
  // Checked only while walking: once work has begun, a vanishing target does not end it here. The
  // whole frame is handed back as unused.
  if (t.phase == WorkTask::Phase::Walking && targetGone(t.get(K::workObject))) {
    t.phase = WorkTask::Phase::Over;
    playDefaultAnimationOf(t.actor());
    backToSpot(t);
    t.unusedTime = dt;
    return {Value(true)};
  }
  if (t.phase == WorkTask::Phase::Walking) {
    double x = 0, y = 0, unused = 0;
    if (workPos(t, x, y) && !walkTakingShortcuts(t, x, y, dt, unused)) return {Value(false)};
    arrive(t);
    // Only what the walk left of the frame counts as work; when there is no work position any
    // more, that is 0.
    dt = unused;
  }
  Value object = t.get(K::workObject);
  // A refusal never asks `onWorkUpdate`; it just runs out its duration.
  if (t.phase == WorkTask::Phase::Working && object[K::onWorkUpdate].isCallable() &&
      first(invoke(object, K::onWorkUpdate, Value(&t), dt)).truthy()) {
    t.unusedTime = 0;
    return {Value(true)};
  }
  t.workTime += dt;
  double d = t.duration();
  if (d == Task::kUntilEnded || t.workTime < d) return {Value(false)};
  // Time past the end is handed back: with d 1000, workTime 990 and dt 16, the clock reaches 1006
  // and 6 ms are unused.
  t.unusedTime = std::min(dt, t.workTime - d);
  return {Value(true)};
}

void giveUp(WorkTask& t, bool tellIt) {
  Value self(&t), object = t.get(K::workObject);
  bool working = t.phase == WorkTask::Phase::Working;
  // Set before the hooks run, so a `cancel` made from inside one of them finds the task over and
  // does nothing.
  t.phase = WorkTask::Phase::Over;
  invoke(object, "onWorkCancel", self);
  if (working) invoke(t.actor(), "onActorWorkFinish", self);
  if (tellIt) tell("cancel", t);
  backToSpot(t);
}

Values finish(WorkTask& t, Args) {
  Value self(&t);
  switch (t.phase) {
    case WorkTask::Phase::Working:
      t.phase = WorkTask::Phase::Over;
      invoke(t.get(K::workObject), "onWorkFinish", self);
      invoke(t.actor(), "onActorWorkFinish", self);
      tell("finish", t);
      backToSpot(t);
      break;
    case WorkTask::Phase::Refusing:
      // No "cancel" is reported, because `arrive` has already reported "refuse".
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
