/*
 * Runs a restock in two phases, a walk and then a wait for the source's interval. `start` goes
 * straight to the wait when there is no usable position; otherwise `update` walks the actor there
 * and then calls `beginRestock`. `finish` refills the source, while `cancel` only puts the actor
 * back in its default animation.
 */
#include "platform/tasks/restock_task.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/tasks/actor_state.h"
#include "platform/tasks/walk_to_task.h"

namespace lo {

namespace {

// Both coordinates must be numbers; on false, `x` and `y` are left unwritten.
bool restockPos(RestockTask& t, double& x, double& y) {
  Value pos = t.get(K::restockPos);
  if (!pos.isTable() || !pos[K::x].isNumber() || !pos[K::y].isNumber()) return false;
  x = pos[K::x].asNumber();
  y = pos[K::y].asNumber();
  return true;
}

// Read from the source at each call, so a change during the restock takes effect. A missing or
// negative interval counts as 0.
double interval(RestockTask& t) {
  return std::max(0.0, t.get(K::obj)[K::restockInterval].asNumber(0));
}

void beginRestock(RestockTask& t) {
  t.walking = false;
  t.restockTime = 0;
  Value actor = t.actor();
  playDefaultAnimationOf(actor);
  Value anim = actor[K::restockAnimation];
  if (!anim.isString()) return;
  Value frameTime = actor[K::restockFrameTime];
  Value whenFinished = actor[K::restockWhenFinished];
  // A missing frame time counts as a negative one: the animation is then fitted to the interval,
  // unless that is 0.
  bool stretched = !frameTime.isNumber() || frameTime.asNumber() < 0;
  invoke(actor, K::playAnimation, anim, stretched ? Value(1) : Value(-1),
         stretched ? Value(-1) : frameTime, whenFinished.isString() ? whenFinished : "default");
  if (stretched && interval(t) > 0) invoke(actor, K::matchFrameTimeTo, interval(t));
}

void refill(RestockTask& t) {
  Value source = t.get(K::obj);
  Table* s = source.asTable();
  if (!s) return;
  // With stock 3 of 10, `incStock` receives 7; without that method the stock is set to 10. A full
  // source is left alone.
  double missing = source[K::maxStock].asNumber(0) - source[K::stock].asNumber(0);
  if (missing <= 0) return;
  if (source[K::incStock].isCallable())
    invoke(source, K::incStock, missing, true);
  else
    s->set(K::stock, source[K::maxStock]);
}

Values start(RestockTask& t, Args) {
  if (!t.actor().isTable() || !t.get(K::obj).isTable()) {
    qfAssert(false, "RestockTask needs an actor and a source (" + toText(t.get(K::obj)) + ")");
    return {Value(false)};
  }
  double x, y;
  if (!restockPos(t, x, y)) {
    beginRestock(t);
    return {};
  }
  Value walk = t.actor()[K::walkAnimation];
  stopLoopingAnimation(t.actor());
  showAnimation(t.actor(), walk.isString() ? walk.str() : "walk", 1);
  return {};
}

Values update(RestockTask& t, Args a) {
  double dt = arg(a, 0).asNumber();
  if (t.walking) {
    double x = 0, y = 0, unused = 0;
    if (restockPos(t, x, y) && !walkTowards(t, t.actor(), x, y, dt, unused)) return {Value(false)};
    beginRestock(t);
    // Only the time the walk did not use counts towards the restock: if 30 of 100 ms remain,
    // `restockTime` becomes 30.
    dt = unused;
  }
  t.restockTime += dt;
  double d = interval(t);
  if (t.restockTime < d) return {Value(false)};
  // With an interval of 500, going from 480 by 50 ms reaches 530 and leaves 30 unused.
  t.unusedTime = std::min(dt, t.restockTime - d);
  return {Value(true)};
}

Values finish(RestockTask& t, Args) {
  refill(t);
  playDefaultAnimationOf(t.actor());
  endSelf(t);
  return {};
}

Values cancel(RestockTask& t, Args) {
  playDefaultAnimationOf(t.actor());
  return {};
}

}  // namespace

void installRestockTask() {
  nativeClass<RestockTask>("RestockTask", "Task")
      .method<RestockTask>("start", start)
      .method<RestockTask>("update", update)
      .method<RestockTask>("finish", finish)
      .method<RestockTask>("cancel", cancel);
}

}  // namespace lo
