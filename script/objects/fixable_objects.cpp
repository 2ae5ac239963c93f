// Fixable objects: level objects that break on the clock of their fix event and are repaired by
// a worker's work; each completed repair passes a step of the event. FixableObjectAnimated adds
// story animations on breaking, fixing and at fractions of a repair; ElevatorFixableObject also
// breaks and repairs an elevator object.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/cast.h"
#include "engine/fields.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/node.h"
#include "platform/level/character.h"
#include "platform/level/level.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

const char* const kBase = "FixableObject";

// Only an absent value or true counts as true.
bool absentOrTrue(const Value& v) {
  return v.isNil() || v == Value(true);
}

// Calls a level method by name and gives its first result, or nil while there is no level, so
// callers must check what they get.
Value levelCall(const char* op, const Value& a = Value()) {
  Value level = global("level");
  return level.isTable() ? first(invoke(level, op, a)) : Value();
}

// Does nothing for an id that isn't a string, which lets the story animation keys be left out of a
// declaration.
Value createAnimation(const Value& id) {
  Value ts = global("taskSystem");
  return ts.isTable() && id.isString() ? first(invoke(ts, K::createAnimation, id)) : Value();
}

// Brings the declared fields into a known form after the base has run, so that later methods can
// read them without checking types again.
void init(Object& object, Args a) {
  callSuper(kBase, K::init, object, a);
  Value s(&object);
  Table& t = object;
  const std::pair<const char*, double> numbers[] = {{"fixDuration", 1},
                                                    {"fixAmount", 1},
                                                    {"spawnDelay", 0},
                                                    {"breakDelay", 0},
                                                    {"minimalWorkTime", 1000}};
  for (const auto& [key, fallback] : numbers) t.set(Value(key), number(s, Value(key), fallback));
  if (!s[K::spawnAnimation].isString()) t.set(K::spawnAnimation, "None");
  t.set(K::showOnLevelStart, absentOrTrue(s[K::showOnLevelStart]));
  // For these flags an absent value means false, unlike showOnLevelStart above, where it means
  // true.
  for (const Value& key : {K::hideWhenDone, K::showProgressBar, K::allowCancel,
                           K::resetProgressOnCancel, K::addExclamationMarks})
    t.set(key, s[key].truthy());
  if (!s[K::progressBarPosition].isTable()) t.set(K::progressBarPosition, pointValue(0, 0));
  if (!s[K::workFinishSound].isString()) t.set(K::workFinishSound, "");
  t.set(K::isBroken, false);
  t.set(K::permanentlyFixed, false);
  t.set(K::waitOnSwap, false);
  for (const Value& key : {K::progress, K::fixedAmount, K::breakTime, K::workTime}) t.set(key, 0);
}

// "Pop" grows the object from a scale of 0.01 and "Fade" raises its alpha from 0. With another
// value, such as the default "None", it is simply visible at once.
void appear(Object& object, Args) {
  Value s(&object);
  GameNode* n = asNode(s);
  if (!n) return;
  Value how = s[K::spawnAnimation];
  n->visible = true;
  if (how == Value("Pop")) {
    n->scaleX = n->scaleY = 0.01;
    animateSteps(
        n, {Value(record({{K::scale, 1}, {K::duration, 250}, {K::ease, "easeInOvershoot"}}))});
  } else if (how == Value("Fade")) {
    n->alpha = 0;
    animateSteps(n, {Value(record({{K::alpha, 1}, {K::duration, 500}}))});
  }
}

// Picks the sprite frame from the repair progress. An object that isn't broken counts as fraction
// 1 and so shows its last frame, whatever its progress field says.
void updateAppearance(Args a) {
  Value s = arg(a, 0);
  GameNode* n = asNode(s);
  if (!n) return;
  double fixDuration = number(s, K::fixDuration, 1);
  double fraction =
      s[K::isBroken].truthy() ? std::min(1.0, number(s, K::progress) / fixDuration) : 1;
  double frames = number(s, K::frameCount, 1);
  // With 5 frames and no swap object, last is 4, so a repair at 0.9 gives floor(3.6) = frame 3.
  // With a swap object last is 5 and the same progress gives floor(4.5) = frame 4.
  double last = s[K::swapObj].isNil() ? frames - 1 : frames;
  // With a swap object the last step is frameCount, one past the sprite's last frame: clamped.
  int frame =
      int(std::clamp(std::floor(std::min(fraction * last, last)), 0.0, std::max(0.0, frames - 1)));
  if (frame != n->frame) n->frame = frame;
  if (Value bar = s[K::progressBar]; bar.isTable()) invoke(bar, K::setProgress, fraction);
}

void onEventInitialize(Object& object, Args a) {
  Value s(&object);
  object.set(K::event, arg(a, 0));
  invoke(s, K::updateAppearance);
  // The replacement object must not count towards its own break while this one still stands in its
  // place. showSwap lifts the hold when this one is fixed.
  if (Value swap = s[K::swapObj]; !swap.isNil())
    if (Value other = levelCall("getObject", swap); other.isTable())
      other.asTable()->set(K::waitOnSwap, true);
  if (s[K::showOnLevelStart].truthy()) invoke(s, K::Appear);
}

// Runs two separate clocks, one until the object appears and one until it breaks.
void onEventTick(Object& object, Args a) {
  Value s(&object);
  Table& t = object;
  double dt = arg(a, 0).asNumber(0);
  // A delay that has reached 0 or less skips this block from then on, so the countdown calls
  // Appear once. A delay of 0 from the start never calls it from here.
  if (double delay = number(s, K::spawnDelay); delay > 0) {
    t.set(K::spawnDelay, delay - dt);
    if (delay - dt <= 0) invoke(s, K::Appear);
  }
  if (s[K::isBroken].truthy()) return;
  // The comparison comes before the addition. With breakDelay 1000 and ticks of 400 the clock
  // reads 400, 800, 1200, and the fourth tick breaks the object; with a delay of 0 the first tick
  // does.
  if (number(s, K::breakTime) >= number(s, K::breakDelay) && !s[K::permanentlyFixed].truthy()) {
    t.set(K::breakTime, 0);
    invoke(s, K::onBreak);
  } else if (!s[K::waitOnSwap].truthy()) {
    // The clock stands still while the object waits for its swap and, because of the return above,
    // while it is broken.
    t.set(K::breakTime, number(s, K::breakTime) + dt);
  }
}

// Harmless when no bar was made, as when showProgressBar is off.
void hideBar(const Value& s) {
  if (GameNode* bar = asNode(s[K::progressBar])) bar->visible = false;
}

void onEventEnded(Object& object, Args) {
  Value s(&object);
  hideBar(s);
  invoke(s, K::removeOverhead, true);
}

void showExclamation(const Value& s) {
  invoke(s, K::createOverhead, Value(record({{K::id, "exclamation"}, {K::parent, s}})));
}

// Opens the object for repair: from here a click can send a worker. It is called by name from the
// tick, so the versions that the subclasses register run first and reach this one through
// callSuper.
void onBreak(Object& object, Args) {
  Value s(&object);
  Table& t = object;
  t.set(K::clickable, true);
  t.set(K::isBroken, true);
  t.set(K::breakTime, 0);
  invoke(s, K::updateAppearance);
  Level* level = currentLevel();
  if (s[K::showProgressBar].truthy() && level && level->gameLayer) {
    Value bar = first(invoke(Value(level->gameLayer), K::addChild, "progressbar_fix_label"));
    if (GameNode* b = asNode(bar)) {
      Value at = s[K::progressBarPosition];
      b->x = number(at, K::x);
      b->y = number(at, K::y);
      bar.asTable()->set(K::drawFloor, 999);
      invoke(bar, K::setProgress, 0);
      // The bar stays hidden until onWorkStart, so a broken object that nobody works on shows
      // none.
      b->visible = false;
    }
    t.set(K::progressBar, bar);
  }
  if (s[K::addExclamationMarks].truthy()) showExclamation(s);
}

Values onClick(Object& object, Args) {
  Value s(&object);
  // Turned off at once so that further clicks don't add more work tasks. onWorkEnd turns it on
  // again after an unfinished repair, and onBreak after the next break.
  object.set(K::clickable, false);
  Value worker = first(invoke(s, K::getWorkCharacter));
  if (worker.isTable()) invoke(s, K::addWorkTaskFor, worker);
  invoke(s, K::removeOverhead, true);
  return {true};
}

Value workerOf(const Value& task) {
  return task.isTable() ? task[K::actor] : Value();
}

void face(const Value& worker, const Value& direction) {
  if (Table* w = worker.asTable()) w->set(K::direction, direction);
}

// Sets up one stretch of work. workTime starts from 0 on each stretch, while progress may carry
// over from an earlier, cancelled one.
Values onWorkStart(Object& object, Args a) {
  Value s(&object), task = arg(a, 0), worker = workerOf(task);
  object.set(K::workTime, 0);
  Value dir = s[K::workDirection];
  // "auto" is replaced by the direction from the worker to this object; other values are used as
  // declared.
  if (dir == Value("auto")) dir = first(global("getDirectionBetween")(worker, s));
  face(worker, dir);
  invoke(worker, K::playAnimation, s[K::workAnimation], -1, s[K::workFrameTime]);
  if (Table* t = task.asTable())
    t->set(K::duration, number(s, K::fixDuration, 1) - number(s, K::progress));
  if (GameNode* bar = asNode(s[K::progressBar])) bar->visible = true;
  return {true};
}

// Work stops when the repair is complete, when the worker has another task waiting and may leave,
// when the event has ended, or when the shift is over.
Values shouldTaskEnd(Object& object, Args a) {
  Value s(&object), worker = workerOf(arg(a, 0));
  if (number(s, K::progress) >= number(s, K::fixDuration, 1)) return {true};
  Value ts = global("taskSystem");
  bool queued = ts.isTable() && first(invoke(ts, K::hasTaskFor, worker)).truthy();
  // A waiting task doesn't pull the worker away at once: allowCancel must be set and this stretch
  // must have lasted minimalWorkTime, 1000 by default.
  if (queued && s[K::allowCancel].truthy() &&
      number(s, K::workTime) >= number(s, K::minimalWorkTime))
    return {true};
  if (s[K::event][K::ended].truthy()) return {true};
  Level* level = currentLevel();
  return {level && level->shiftFinished};
}

// Adds the elapsed time first and asks shouldTaskEnd last, so the answer already counts this
// update. The result tells the caller whether the task is over.
Values onWorkUpdate(Object& object, Args a) {
  Value s(&object);
  Table& t = object;
  double dt = arg(a, 1).asNumber(0);
  t.set(K::progress, number(s, K::progress) + dt);
  // Progress itself may overshoot, so the share is capped: 5200 of 5000 is reported as 1, not
  // 1.04.
  invoke(s[K::event], K::setProgress,
         std::min(number(s, K::progress) / number(s, K::fixDuration, 1), 1.0));
  t.set(K::workTime, number(s, K::workTime) + dt);
  invoke(s, K::updateAppearance);
  return {first(invoke(s, K::shouldTaskEnd, arg(a, 0)))};
}

// Both onWorkFinish and onWorkCancel end up here. The progress decides whether the repair counts,
// not which of the two was called.
void onWorkEnd(Object& object, Args a) {
  Value s(&object), worker = workerOf(arg(a, 0));
  Table& t = object;
  if (number(s, K::progress) >= number(s, K::fixDuration, 1)) {
    invoke(s[K::event], K::passStep);
    t.set(K::fixedAmount, number(s, K::fixedAmount) + 1);
    // Cleared so that the next break starts a new repair from nothing. The object still shows as
    // whole because onFix sets isBroken to false.
    t.set(K::progress, 0);
    hideBar(s);
    if (Value sound = s[K::workFinishSound]; sound.isString() && !sound.str().empty())
      addActorTask(s, Value(record({{K::class_, "PlaySoundTask"}, {K::sound, sound}})));
    invoke(s, K::onFix);
  } else {
    // Without this flag the progress stays, and the next worker goes on from there.
    if (s[K::resetProgressOnCancel].truthy()) t.set(K::progress, 0);
    t.set(K::clickable, true);
  }
  // Needed for a cancelled repair, where a reset progress must bring back the first frame; onFix
  // has already done it for a finished one.
  invoke(s, K::updateAppearance);
  invoke(s, K::stopLoopSample);
  face(worker, "down");
  invoke(worker, K::playDefaultAnimation);
}

// Brings in the replacement and lets its break clock run. The hold is lifted even if showOnSwap
// keeps it from being shown.
void showSwap(const Value& swap) {
  if (!swap.isTable()) return;
  if (absentOrTrue(swap[K::showOnSwap])) {
    if (swap[K::Appear].isCallable())
      invoke(swap, K::Appear);
    else if (GameNode* n = asNode(swap))
      n->visible = true;
  }
  swap.asTable()->set(K::waitOnSwap, false);
}

// isBroken must be false before updateAppearance, which otherwise would draw the object from its
// progress, by now 0, as freshly broken.
void onFix(Object& object, Args) {
  Value s(&object);
  Table& t = object;
  GameNode* n = asNode(s);
  t.set(K::clickable, false);
  t.set(K::isBroken, false);
  // permanentlyFixed keeps onEventTick from ever breaking a one-shot object again.
  if (s[K::oneShot].truthy()) t.set(K::permanentlyFixed, true);
  invoke(s, K::updateAppearance);
  if (n && s[K::hideWhenDone].truthy()) n->visible = false;
  if (Value name = s[K::swapObj]; !name.isNil()) {
    showSwap(levelCall("getObject", name));
    if (n) n->visible = false;
  }
  if (Value effect = s[K::particleEffect]; !effect.isNil() && n)
    levelCall("add", Value(record({{K::class_, "ParticleObject"},
                                   {K::library, "particles/effects"},
                                   {K::emitter, effect},
                                   {K::start, true},
                                   {K::x, n->x},
                                   {K::y, n->y}})));
}

// Spreads the animations evenly over a repair: four of them get a share of 0.25 and fall due at
// 0.25, 0.5, 0.75 and 1.
void initAnimated(Object& object, Args a) {
  callSuper("FixableObjectAnimated", K::init, object, a);
  Value s(&object);
  Table& t = object;
  Value list = s[K::fractionAnimations];
  if (!list.isTable()) t.set(K::fractionAnimations, list = Value(Table::make()));
  double n = double(list.asTable()->length());
  // An empty list gets an infinite threshold, which no progress can reach.
  double share = n > 0 ? 1 / n : std::numeric_limits<double>::infinity();
  t.set(K::fractionAnimationFraction, share);
  t.set(K::nextFractionAnimation, share);
  // Counts from 1, as it is used directly as an index into the script table.
  t.set(K::fractionCount, 1);
}

// Lets the base add the progress, then starts the next animation that is due, and hands back the
// base's answer on whether to stop.
Values onAnimatedWorkUpdate(Object& object, Args a) {
  Values r = callSuper("FixableObjectAnimated", K::onWorkUpdate, object, a);
  Value s(&object);
  Table& t = object;
  double f = std::min(1.0, number(s, K::progress) / number(s, K::fixDuration, 1));
  invoke(s[K::event], K::setProgress, f);
  Value list = s[K::fractionAnimations];
  double count = number(s, K::fractionCount, 1);
  // At most one animation starts per update, so after a long frame the overdue ones follow on
  // later updates. The counters are set in init and not at a break, so a second repair goes on
  // from where they stand.
  if (number(s, K::nextFractionAnimation) <= f && count <= double(list.asTable()->length())) {
    createAnimation(list.asTable()->rawget(Value(count)));
    t.set(K::fractionCount, count + 1);
    t.set(K::nextFractionAnimation,
          number(s, K::nextFractionAnimation) + number(s, K::fractionAnimationFraction));
  }
  return r;
}

// Runs the base's hook, then starts the animation under the key.
Function::Fn thenAnimation(const char* cls, const Value& hook, const Value& key) {
  // The hook and key are captured by value because the returned function outlives this call. The
  // object comes as argument 0.
  return [cls, hook, key](Args a) -> Values {
    callSuper(cls, hook, a);
    createAnimation(arg(a, 0)[key]);
    return {};
  };
}

// Runs the base's hook, then the elevator's operation.
Function::Fn thenElevator(const Value& hook, const char* op) {
  return [hook, op](Args a) -> Values {
    // Runs the animated class's hook first, which in turn runs the base's, so the object's own
    // state and animation come before the elevator's.
    callSuper("ElevatorFixableObject", hook, a);
    Value elevator = arg(a, 0)[K::elevator];
    // Stops with the object's name if the elevator wasn't found or lacks the operation, before the
    // call is tried.
    qfAssert(elevator[Value(op)].isCallable(),
             "The elevator of '" + toText(arg(a, 0)[K::name]) + "' has no " + op);
    invoke(elevator, Value(op));
    return {};
  };
}

}  // namespace

void installFixableObjects() {
  scriptClass(kBase, "Object")
      .method<Object>("init", init)
      .method<Object>("Appear", appear)
      .method("updateAppearance", updateAppearance)
      .method<Object>("onEventInitialize", onEventInitialize)
      .method("onEventStart", [](Args) {})
      .method<Object>("onEventTick", onEventTick)
      .method<Object>("onEventEnded", onEventEnded)
      .method<Object>("onBreak", onBreak)
      .method<Object>("onClick", onClick)
      .method<Object>("onWorkStart", onWorkStart)
      .method<Object>("onWorkUpdate", onWorkUpdate)
      .method<Object>("shouldTaskEnd", shouldTaskEnd)
      .method<Object>(
          "onWorkFinish",
          [](Object& object, Args a) { invoke(Value(&object), K::onWorkEnd, arg(a, 0)); })
      .method<Object>(
          "onWorkCancel",
          [](Object& object, Args a) { invoke(Value(&object), K::onWorkEnd, arg(a, 0)); })
      .method<Object>("onWorkEnd", onWorkEnd)
      .method<Object>("onFix", onFix);
  scriptClass("FixableObjectAnimated", kBase)
      .method<Object>("init", initAnimated)
      .method<Object>("onWorkUpdate", onAnimatedWorkUpdate)
      .method("onBreak", thenAnimation("FixableObjectAnimated", K::onBreak, K::breakAnimation))
      .method("onFix", thenAnimation("FixableObjectAnimated", K::onFix, K::fixedAnimation));
  // One break passes through three layers: FixableObject's state change, the break animation, then
  // breakElevator. Repairs go the same way and end in fixElevator.
  scriptClass("ElevatorFixableObject", "FixableObjectAnimated")
      .method<Object>("onEventInitialize",
                      [](Object& object, Args a) {
                        callSuper("ElevatorFixableObject", K::onEventInitialize, object, a);
                        // Looked up when the event is initialized, since onBreak and onFix both
                        // read this field.
                        object.set(K::elevator,
                                   levelCall("getSpriteExt", object[K::elevatorObjectName]));
                      })
      .method("onBreak", thenElevator(K::onBreak, "breakElevator"))
      .method("onFix", thenElevator(K::onFix, "fixElevator"));
}

}  // namespace lo
