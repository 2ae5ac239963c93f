#include "platform/tasks/walk_to_task.h"

#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/script_services.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/task_system.h"

namespace lo {

namespace {

// A walk that takes a shortcut: to its first point, held while its owner carries the walker,
// then from the far end to the target.
constexpr double kToJump = 1, kOnJump = 2, kPastJump = 3;

struct Point {
  double x = 0, y = 0;
};

Point pointOf(const Value& v) {
  return {numberField(v, K::x), numberField(v, K::y)};
}

double distance(Point a, Point b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The shortcut of the level that shortens the walk most, counting the ride itself as free: one
// whose two walks, to its first point and from its second, add up to less than the straight
// walk. Nil when none does.
Value shortcutFor(Point at, Point to) {
  Value level = global("level");
  Table* jumps = level.isTable() ? level[K::jumps].asTable() : nullptr;
  Value best;
  double bestLength = distance(at, to);
  for (size_t i = 1; jumps && i <= jumps->length(); ++i) {
    Value jump = jumps->rawget(Value(double(i)));
    double length = distance(at, pointOf(jump[K::from])) + distance(pointOf(jump[K::to]), to);
    if (length < bestLength) {
      best = jump;
      bestLength = length;
    }
  }
  return best;
}

// The target as a point: a position table, or the position of the object a name stands for.
bool targetOf(Task& t, Point& out) {
  Value target = t.get(K::target);
  if (target.isString())
    target = first(invoke(Value(taskSystem()), K::resolveActorName, target, Value()));
  Table* p = target.asTable();
  if (!p || !p->get(K::x).isNumber() || !p->get(K::y).isNumber()) return false;
  out = {p->get(K::x).asNumber(), p->get(K::y).asNumber()};
  return true;
}

double speedOf(Task& t, const Value& actor) {
  for (const Value& v :
       {t.get(K::newAnimationWalkSpeed), actor[K::overriddenWalkSpeed], actor[K::walkSpeed]})
    if (v.isNumber() && v.asNumber() > 0) return v.asNumber();
  return kDefaultWalkSpeed;
}

void placeAt(const Value& actor, Point p) {
  setField(actor, K::x, Value(p.x));
  setField(actor, K::y, Value(p.y));
}

Values start(Task& t, Args) {
  Value actor = t.actor();
  Point to;
  if (!actor.isTable()) {
    qfAssert(false, "WalkToTask needs an actor");
    return {Value(false)};
  }
  if (!targetOf(t, to)) {
    qfAssert(false, "WalkToTask needs a target position for " + toText(actor[K::name]));
    return {Value(false)};
  }
  if (Value jump = shortcutFor(pointOf(actor), to); jump.isTable()) {
    t.set(K::jump, jump);
    t.set(K::jumpPhase, kToJump);
  }
  Value walk = t.get(K::animation);
  if (!walk.isString()) walk = actor[K::walkAnimation];
  stopLoopingAnimation(actor);
  showAnimation(actor, walk.isString() ? walk.str() : "walk", 1);
  return {};
}

Values update(Task& t, Args a) {
  double dt = arg(a, 0).asNumber();
  t.elapsed += dt;
  Point to;
  if (!targetOf(t, to)) return {Value(true)};
  double unused = 0;
  if (!walkTakingShortcuts(t, to.x, to.y, dt, unused)) return {Value(false)};
  t.unusedTime = unused;
  return {Value(true)};
}

// Ending early (a skip) still leaves the actor where the walk goes.
Values finish(Task& t, Args) {
  Value actor = t.actor();
  Point to;
  if (actor.isTable() && targetOf(t, to)) placeAt(actor, to);
  if (t.get(K::playDefaultOnFinish).truthy()) playDefaultAnimationOf(actor);
  if (Value facing = t.get(K::directionOnFinish); facing.isString() && actor.isTable())
    setField(actor, K::direction, facing);
  endSelf(t);
  return {};
}

// A cancelled walk stops where the actor stands.
Values cancel(Task& t, Args) {
  if (t.get(K::playDefaultOnFinish).truthy()) playDefaultAnimationOf(t.actor());
  return {};
}

// A walk of a story step moves the actor now: a walk of the actor's own queue (a work task's
// walk too) waits for it, else the two would pull the actor to a standstill between targets.
bool walkedByStory(const Task& self, const Value& actor) {
  TaskSystem* ts = taskSystem();
  if (!ts || self.animation) return false;
  for (const Ref<TasksAnimation>& anim : ts->animations())
    for (const Ref<Task>& other : anim->runningTasks())
      if (other.get() != &self && other->actor() == actor &&
          derivesFrom(Value(other), "WalkToTask"))
        return true;
  return false;
}

}  // namespace

bool walkTowards(Task& t, const Value& actor, double x, double y, double dt, double& unused) {
  if (walkedByStory(t, actor)) return false;
  Point to{x, y};
  Point at{numberField(actor, K::x), numberField(actor, K::y)};
  double dx = to.x - at.x, dy = to.y - at.y;
  double left = std::hypot(dx, dy);
  double speed = speedOf(t, actor);
  double step = speed * dt / 1000;
  static const Value right{"right"};
  if (dx != 0) setField(actor, K::direction, dx > 0 ? right : K::left);
  if (step >= left) {
    placeAt(actor, to);
    unused = (step - left) / speed * 1000;
    return true;
  }
  placeAt(actor, {at.x + dx / left * step, at.y + dy / left * step});
  return false;
}

bool walkTakingShortcuts(Task& t, double x, double y, double dt, double& unused) {
  Value actor = t.actor();
  double phase = t.get(K::jumpPhase).asNumber(0);
  if (phase == 0) {
    Value jump = shortcutFor(pointOf(actor), {x, y});
    t.set(K::jump, jump);
    phase = jump.isTable() ? kToJump : kPastJump;
    t.set(K::jumpPhase, phase);
  }
  if (phase == kOnJump) return false;
  if (phase == kToJump) {
    Value jump = t.get(K::jump);
    Point from = pointOf(jump[K::from]);
    if (!walkTowards(t, actor, from.x, from.y, dt, unused)) return false;
    t.set(K::jumpPhase, kOnJump);
    protectedInvoke(jump[K::owner], K::onJumpActivate, Value(&t), jump[K::id], actor);
    return false;
  }
  return walkTowards(t, actor, x, y, dt, unused);
}

void installWalkToTask() {
  nativeClass<Task>("WalkToTask", "Task")
      .method<Task>("start", start)
      .method<Task>("update", update)
      .method<Task>("finish", finish)
      .method<Task>("cancel", cancel);
}

}  // namespace lo
