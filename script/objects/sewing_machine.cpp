// SewingMachine and Sketchpad: work places that loop their own animation and the worker's while a
// work runs, optionally with a SpriteExtMimic layer that copies the worker's look (to draw the
// hands over the machine); the sewing machine adds a progress bar unless it has a work minigame.
#include <string>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

// The mimic-layer field and its name key of each class.
struct Kind {
  const char* cls;
  // The keys are held by reference, so a Kind must not outlive the values it is built from.
  const Value& nameKey;
  const Value& layerKey;
  bool sewing;
};
const Kind kSewing{"SewingMachine", K::sewingHandsID, K::sewingHands, true};
const Kind kSketchpad{"Sketchpad", K::characterLayerID, K::characterLayer, false};

Value levelValue() {
  Value l = global("level");
  return l.isTable() ? l : Value();
}

// Both classes look up their mimic layer after the inherited step. Only the sewing machine goes on
// to the progress bar, and with a workMiniGameID it returns before making one. The bar starts
// hidden; workStart shows it.
void levelInitialized(const Kind& k, Object& self, Args a) {
  callSuper(k.cls, K::onLevelInitialized, self, a);
  Value name = self.get(k.nameKey), level = levelValue();
  if (!name.isNil() && level.isTable())
    self.set(k.layerKey, first(invoke(level, K::getSpriteExt, name)));
  if (!k.sewing) return;
  bool minigame = !self.get(K::workMiniGameID).isNil();
  self.set(K::isMinigameActive, minigame);
  if (minigame) return;
  Value bar = first(invoke(Value(&self), "addChild", "progressbar_big"));
  if (GameNode* b = asNode(bar)) {
    Value at = self.get(K::progressBarPos);
    b->x = at[K::x].asNumber(0);
    b->y = at[K::y].asNumber(0);
    invoke(bar, "setProgress", 0);
    b->visible = false;
  }
  self.set(K::progressBar, bar);
}

// A true result means that the bar is a real node, so callers use its pointer without testing it
// again.
bool showsBar(Object& self) {
  return !self.get(K::isMinigameActive).truthy() && asNode(self.get(K::progressBar));
}

Values workStart(const Kind& k, Object& self, Args a) {
  Values verdict = callSuper(k.cls, K::onWorkStart, self, a);
  // The inherited step decides whether the work may start: a falsy verdict is passed on before any
  // animation, layer or bar is touched.
  if (!first(verdict).truthy()) return verdict;
  Value me(&self), task = arg(a, 0);
  Value worker = task[K::actor];
  if (Table* w = worker.asTable()) w->set(Value("currentCycles"), -1);
  invoke(me, "playAnimation", self.get(K::defaultAnimation), -1);
  invoke(me, "defaultOnWorkStart", task);
  invoke(worker, "playAnimation", self.get(Value("workAnimation")), -1,
         self.get(Value("workFrameTime")));
  // startMimic copies the worker's current animation once, so it has to come after the worker's
  // playAnimation above.
  if (Value layer = self.get(k.layerKey); layer.isTable()) invoke(layer, "startMimic", worker);
  if (k.sewing && showsBar(self)) {
    self.set(K::progressTimer, 0);
    invoke(self.get(K::progressBar), "setProgress", 0);
    asNode(self.get(K::progressBar))->visible = true;
  }
  return verdict;
}

void workFinish(const Kind& k, Object& self, Args a) {
  callSuper(k.cls, K::onWorkFinish, self, a);
  Value me(&self);
  if (Value layer = self.get(k.layerKey); layer.isTable()) invoke(layer, "stopMimic");
  invoke(me, "playAnimation", self.get(K::defaultAnimation), -1);
  // The same test as in workStart, so a bar that was never made is not touched here.
  if (k.sewing && showsBar(self)) asNode(self.get(K::progressBar))->visible = false;
  invoke(arg(a, 0)[K::actor], "playDefaultAnimation");
}

// Argument 0 is the task and argument 1 the time passed. 1500 of a duration of 6000 shows 0.25; a
// duration of 0 shows a full bar instead of dividing by it.
void sewingUpdate(Object& self, Args a) {
  if (!showsBar(self)) return;
  double t = self.get(K::progressTimer).asNumber(0) + arg(a, 1).asNumber(0);
  self.set(K::progressTimer, t);
  double d = arg(a, 0)[K::duration].asNumber(0);
  invoke(self.get(K::progressBar), "setProgress", d > 0 ? t / d : 1);
}

// Shifts the inherited work position by the offset found on the argument: (100, 200) with an
// offset of (-10, 5) gives (90, 205). If either is not a table, the inherited result is returned
// unchanged.
Values sewingWorkPos(Object& self, Args a) {
  Value pos = first(callSuper("SewingMachine", Value("getWorkPos"), self, a));
  Value offset = arg(a, 0).isTable() ? arg(a, 0)[K::sewingMachineWorkOffset] : Value();
  if (!pos.isTable() || !offset.isTable()) return {pos};
  return {pointValue(pos[K::x].asNumber(0) + offset[K::x].asNumber(0),
                     pos[K::y].asNumber(0) + offset[K::y].asNumber(0))};
}

// A throwPosition table set on the object is returned as it stands, without conversion to global
// coordinates.
Values throwPosition(Object& self, Args) {
  if (Value p = self.get(K::throwPosition); p.isTable()) return {p};
  // The centre of the sprite, in global coordinates.
  double x = self.width / 2, y = self.height / 2;
  // With a centre anchor the local origin is already the middle. Otherwise a sprite of 80 by 60
  // gives (40, 30), which toGlobal then converts in place.
  if (self.anchor == Value("center")) x = y = 0;
  self.toGlobal(x, y);
  return {pointValue(x, y)};
}

// The layer stays hidden until startMimic. appearanceID names the slot to replace in the copied
// look and appearanceValue what goes into it.
void mimicInit(SpriteExt& self, Args a) {
  callSuper("SpriteExtMimic", K::init, self, a);
  if (self.get(K::appearanceID).isNil()) self.set(K::appearanceID, "arms");
  if (self.get(K::appearanceValue).isNil()) self.set(K::appearanceValue, "arms");
  self.visible = false;
}

// Takes a snapshot of the worker: later moves or changes of look are not followed until the next
// call. An actor that is not a node leaves the mimic as it was.
void startMimic(SpriteExt& self, Args a) {
  Value actor = arg(a, 0);
  GameNode* from = asNode(actor);
  if (!from) return;
  for (const char* key : {"baseAnimation", "defaultAnim"}) self.set(Value(key), actor[key]);
  // A copy of the worker's appearances, so that setting the slot leaves the worker's own alone.
  Ref<Table> looks = Table::make();
  if (Table* own = actor["appearances"].asTable())
    own->forEach([&](const Value& k, const Value& v) { looks->rawset(k, v); });
  // Written after the copy, so that the mimic's own value wins over the worker's in this slot.
  looks->rawset(self.get(K::appearanceID), self.get(K::appearanceValue));
  self.set(Value("appearances"), Value(looks));
  self.anchor = from->anchor;
  self.pivot = from->pivot;
  self.alpha = from->alpha;
  self.rotation = from->rotation;
  // x and y are copied without conversion, so the two line up only when both are measured from the
  // same origin.
  self.x = from->x;
  self.y = from->y;
  self.visible = true;
  Value me(&self);
  Value anim = actor["currentAnimation"];
  // Comes last, when the base animation and the appearances are already those of the worker.
  if (!anim.isNil())
    invoke(me, "playAnimation", anim, actor["animationCycles"], actor["animationFrameTime"]);
}

}  // namespace

void installSewingMachine() {
  scriptClass("SewingMachine", "Object")
      .method<Object>("onLevelInitialized",
                      [](Object& s, Args a) { levelInitialized(kSewing, s, a); })
      .method<Object>("onWorkStart", [](Object& s, Args a) { return workStart(kSewing, s, a); })
      .method<Object>("onWorkUpdate", sewingUpdate)
      .method<Object>("onWorkFinish", [](Object& s, Args a) { workFinish(kSewing, s, a); })
      .method<Object>("getWorkPos", sewingWorkPos)
      .method<Object>("getThrowPosition", throwPosition);
  // There is no onWorkUpdate here, as a sketchpad has no progress bar to advance.
  scriptClass("Sketchpad", "Object")
      .method<Object>("onLevelInitialized",
                      [](Object& s, Args a) { levelInitialized(kSketchpad, s, a); })
      .method<Object>("onWorkStart", [](Object& s, Args a) { return workStart(kSketchpad, s, a); })
      .method<Object>("onWorkFinish", [](Object& s, Args a) { workFinish(kSketchpad, s, a); });
  scriptClass("SpriteExtMimic", "SpriteExt")
      .method<SpriteExt>("init", mimicInit)
      .method<SpriteExt>("startMimic", startMimic)
      .method<SpriteExt>("stopMimic", [](SpriteExt& s, Args) { s.visible = false; });
}

}  // namespace lo
