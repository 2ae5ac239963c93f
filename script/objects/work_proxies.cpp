// WorkAnimationObject: a work at it plays the next scripted animation of its list and lasts as long
// as that animation. WorkProxyObject: a click on it sends the worker to work at another object on
// its behalf, the proxy taking part in the work as the triggering object.
#include <string>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Reads the declaration passed to init when there is one, else the object. A key missing from a
// given declaration yields nil; the object's field is not tried then.
Value declared(Object& self, Args a, const Value& key) {
  Table* d = arg(a, 0).asTable();
  return d ? d->get(key) : self.get(key);
}

void initAnimationObject(Object& self, Args a) {
  callSuper("WorkAnimationObject", K::init, self, a);
  Value steps = declared(self, a, K::stepAnimations);
  if (!steps.isTable()) steps = Value(list({}));
  self.set(K::stepAnimations, steps);
  // Only an explicit false turns the tray drop off; an undeclared dropTray counts as true.
  self.set(K::dropTray, declared(self, a, K::dropTray) != Value(false));
  // The count is taken once here and decides where createWorkAnimations wraps around, so a list
  // changed later needs a new count.
  self.set(K::totalAnimations, double(steps.asTable()->length()));
  self.set(K::currentAnimation, 1);
}

Value levelValue() {
  Value l = global("level");
  return l.isTable() ? l : Value();
}

// Without a level or a tray for this worker nothing happens, and the work goes on regardless, as
// its caller ignores the result.
Values dropTrayProduct(Object& self, Args a) {
  Value worker = arg(a, 0), level = levelValue();
  Value tray = level.isTable() ? first(invoke(level, K::getTray, worker)) : Value();
  if (!tray.isTable()) return {};
  invoke(tray, "createDropTrayEffect", Value(&self));
  invoke(tray, "doBlink");
  invoke(tray, "clearCurrentIngredients", worker);
  invoke(tray, "removeAllProductsFromTray");
  return {};
}

// An actor list may hold plain names or records with a name; both forms are matched.
bool namesWorker(const Value& entry, const Value& name) {
  return entry == name || (entry.isTable() && entry[K::name] == name);
}

// Creates the animation at currentAnimation and returns it, or returns nothing when there is no
// id, no task system or no such animation.
Values createWorkAnimations(Object& self, Args a) {
  Value worker = arg(a, 0);
  qfAssert(worker.isTable(), "createWorkAnimations requires an actor.");
  double total = self.get(K::totalAnimations).asNumber(0);
  double at = self.get(K::currentAnimation).asNumber(1);
  Value id = self.get(K::stepAnimations)[at];
  qfAssert(!id.isNil(), "WorkAnimationObject '" + toText(self.get(K::name)) +
                            "' has no animation to play: its stepAnimations is empty.");
  Value ts = global("taskSystem");
  if (id.isNil() || !ts.isTable()) return {};
  Value anim = first(invoke(ts, K::createAnimation, id));
  qfAssert(anim.isTable(), "WorkAnimationObject '" + toText(self.get(K::name)) +
                               "' names no animation '" + toText(id) + "'.");
  if (!anim.isTable()) return {};
  Value name = worker.isTable() ? worker[K::name] : Value();
  if (Table* actors = anim[K::actors].asTable())
    for (size_t i = 1; i <= actors->length(); ++i)
      qfAssert(!namesWorker(actors->rawget(Value(double(i))), name),
               "Cannot play animation '" + toText(id) + "' because the actor '" + toText(name) +
                   "' is in the actor list.");
  // The place in the list moves on only after an animation was made, so a failed attempt does not
  // skip one. With 3 animations the works play 1, 2, 3 and then 1 again.
  self.set(K::currentAnimation, at >= total ? 1 : at + 1);
  return {anim};
}

// A start refused by the base class returns before the tray, the task or the animation list is
// touched.
Values animationOnWorkStart(Object& self, Args a) {
  Values verdict = callSuper("WorkAnimationObject", K::onWorkStart, self, a);
  if (!first(verdict).truthy()) return verdict;
  Value me(&self), task = arg(a, 0);
  Value worker = task[K::actor];
  if (self.get(K::dropTray).truthy()) invoke(me, "dropTrayProduct", worker);
  Table* t = task.asTable();
  // The duration stays at -1 while the animation plays; the call queued at its end sets it to 0,
  // which ends the work.
  t->set(K::duration, -1);
  Value anim = first(invoke(me, "createWorkAnimations", worker));
  if (!anim.isTable()) {
    t->set(K::duration, 0);  // nothing to play: the work ends at once
    return verdict;
  }
  // The callback runs after this method has returned, so it holds its own reference to the task.
  Ref<Table> work(t);
  Value end = fn(
      [work](Args) -> Values {
        work->set(K::duration, 0);
        return {};
      },
      "endWorkAnimation");
  // The call is added at the animation's end, behind its own steps, so the work cannot end before
  // they have played.
  invoke(anim, K::atEnd, Value(record({{K::class_, "CallTask"}, {K::func, end}})));
  return verdict;
}

void initProxy(Object& self, Args a) {
  callSuper("WorkProxyObject", K::init, self, a);
  Value name = declared(self, a, K::occupyObjectName);
  self.set(K::occupyObjectName, name.isNil() ? Value("") : name);
}

// The name is resolved once the level is initialised, and the object found is kept as the target
// of the tasks made by proxyAddWorkTaskFor.
void proxyLevelInitialized(Object& self, Args a) {
  callSuper("WorkProxyObject", K::onLevelInitialized, self, a);
  Value name = self.get(K::occupyObjectName), level = levelValue();
  Value found = level.isTable() ? first(invoke(level, "getObject", name)) : Value();
  qfAssert(found.isTable(), "Failed to get object " + toText(name));
  self.set(K::occupyObject, found);
}

// The task's target is the other object, so the work is done there; the proxy appears only as
// triggeredBy. A true second argument puts the task ahead of the worker's queue instead of behind
// it.
Values proxyAddWorkTaskFor(Object& self, Args a) {
  Value worker = arg(a, 0);
  Value task(record({{K::class_, "WorkTask"}, {"target", self.get(K::occupyObject)}}));
  Value made = first(invoke(worker, arg(a, 1).truthy() ? "addTaskAtFront" : "addTask", task));
  // The mark goes on the task that the worker returns, not on the record passed in.
  if (Table* m = made.asTable()) m->set(K::triggeredBy, Value(&self));
  return {made};
}

}  // namespace

void installWorkProxies() {
  scriptClass("WorkAnimationObject", "Object")
      .method<Object>("init", initAnimationObject)
      .method<Object>("onWorkStart", animationOnWorkStart)
      .method<Object>("createWorkAnimations", createWorkAnimations)
      .method<Object>("dropTrayProduct", dropTrayProduct);
  scriptClass("WorkProxyObject", "Object")
      .method<Object>("init", initProxy)
      .method<Object>("onLevelInitialized", proxyLevelInitialized)
      .method<Object>("addWorkTaskFor", proxyAddWorkTaskFor);
}

}  // namespace lo
