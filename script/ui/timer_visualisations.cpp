// The timer visualisations of timed owners: the base TimerVisualisation, the clock disk
// TimerDisk over a coffee timer, and TimerParticleVisualisation, which plays one level particle
// object per phase.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/widgets.h"
#include "script/keys.h"
#include "script/super_call.h"
#include "script/ui/register.h"

namespace lo {

namespace {

// Shared by the base class's startTimer and by TimerDisk, which calls it from its own version.
void setTarget(SpriteExt& node, Args a) {
  node.set(K::target, arg(a, 0));
}

void clearTarget(SpriteExt& node, Args) {
  node.set(K::target, Value());
}

// The base only remembers its target. Its empty updateProgress and setClickable let an owner call
// both on a visualisation that has no use for them.
void installTimerVisualisation() {
  scriptClass("TimerVisualisation", "SpriteExt")
      .method<SpriteExt>("startTimer", setTarget)
      .method<SpriteExt>("stopTimer", clearTarget)
      .method("updateProgress", [](Args) {})
      .method("setClickable", [](Args) {});
}

// The clock face's clicks go to its disk, its parent.
Values clockFaceClicked(Args a) {
  Value face = arg(a, 0);
  Value disk = face.isTable() ? face["parent"] : Value();
  // Hands back the first result of the disk's own handler, or false when the face has no parent to
  // ask.
  return {disk.isTable() ? first(invoke(disk, K::onClick)) : Value(false)};
}

// The clock face is a child built from the "coffee_timer" blueprint, and it is the part that
// receives clicks. A click travels from the face to clockFaceClicked, on to the disk's onClick and
// from there to the target's.
void diskInit(SpriteExt& node, Args a) {
  callSuper("TimerDisk", K::init, node, a);
  Value self(&node);
  Value timer = first(invoke(self, "addChild", "coffee_timer"));
  self.asTable()->set(K::timer, timer);
  // The disk stays hidden until startTimer gives it a target.
  self.asTable()->set(K::visible, false);
  // Set on this one face after it is built, so other coffee timers keep their own click behaviour.
  if (timer.isTable()) timer.asTable()->set(K::onClick, fn(clockFaceClicked, "onClick"));
}

Values diskClicked(SpriteExt& node, Args) {
  Value target = Value(&node)[K::target];
  // Without a target the click counts as not handled.
  if (!target.isTable()) return {Value(false)};
  return {first(invoke(target, K::onClick))};
}

// updateProgress reads its second argument here, as the fraction for the clock face; the particle
// visualisation reads the third, the phase.
void installTimerDisk() {
  scriptClass("TimerDisk", "TimerVisualisation")
      .method<SpriteExt>("init", diskInit)
      .method<SpriteExt>("startTimer",
                         [](SpriteExt& node, Args a) {
                           setTarget(node, a);
                           node.set(K::visible, true);
                         })
      .method<SpriteExt>("stopTimer", [](SpriteExt& node, Args) { node.set(K::visible, false); })
      .method<SpriteExt>(
          "updateProgress",
          [](SpriteExt& node, Args a) { invoke(node.get(K::timer), "setFraction", arg(a, 1)); })
      .method<SpriteExt>("setClickable",
                         [](SpriteExt& node, Args a) {
                           // The face takes the clicks, so being clickable is passed to it as its
                           // enabled field and not kept on the disk.
                           if (Table* timer = node.get(K::timer).asTable())
                             timer->set(Value("enabled"), arg(a, 0).truthy());
                         })
      .method<SpriteExt>("onClick", diskClicked);
}

void particleInit(SpriteExt& node, Args a) {
  callSuper("TimerParticleVisualisation", K::init, node, a);
  Table& self = node;
  self.set(K::particleSteps, Value(Table::make()));
  // Steps are numbered from 1, so 0 matches no object and the first real phase has nothing to
  // stop.
  self.set(K::currentStep, 0);
}

// The particle objects are looked up in the level by id, which is why this waits for the level to
// be initialized and does not happen in init.
void particleLevelInitialized(SpriteExt& node, Args a) {
  callSuper("TimerParticleVisualisation", K::onLevelInitialized, node, a);
  Value self(&node);
  auto steps = Table::make();
  int i = 1;
  for (const char* key : {"waitID", "availableID", "cooldownID"}) {
    Value obj = first(invoke(global("level"), "getSpriteExt", self[Value(key)]));
    // The slot follows the key, not the number of objects found: without an available object slot
    // 2 stays empty and the cooldown object still sits in 3.
    if (obj.isTable()) steps->rawset(Value(i), obj);
    ++i;
  }
  self.asTable()->set(K::particleSteps, Value(steps));
}

// The effect of a step's particle object, when it has one.
Value stepEffect(const Value& self, const Value& step) {
  Value steps = self[K::particleSteps];
  Value obj = steps.isTable() ? steps[step] : Value();
  return obj.isTable() ? obj[K::particle] : Value();
}

void particleUpdate(SpriteExt& node, Args a) {
  Value self(&node), step = arg(a, 2);
  Value current = self[K::currentStep];
  // An unchanged step returns at once, so repeated progress calls within a phase do not restart
  // its effect.
  if (step == current) return;
  if (Value old = stepEffect(self, current); old.isTable()) invoke(old, "stop");
  if (Value now = stepEffect(self, step); now.isTable()) invoke(now, "play");
  // Recorded even when the step has no effect, so the next change compares with the phase actually
  // reached.
  self.asTable()->set(K::currentStep, step);
}

void installTimerParticleVisualisation() {
  scriptClass("TimerParticleVisualisation", "TimerVisualisation")
      .field("dumpFields", Value(list({"currentStep"})))
      .method<SpriteExt>("init", particleInit)
      .method<SpriteExt>("onLevelInitialized", particleLevelInitialized)
      .method<SpriteExt>("updateProgress", particleUpdate);
}

}  // namespace

void installTimerVisualisations() {
  // The base goes first because the two classes after it name it as their parent.
  installTimerVisualisation();
  installTimerDisk();
  installTimerParticleVisualisation();
}

}  // namespace lo
