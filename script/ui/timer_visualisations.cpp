// The timer visualisations of timed owners: the base TimerVisualisation, the clock disk
// TimerDisk over a coffee timer, and TimerParticleVisualisation, which plays one level particle
// object per phase.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "script/super_call.h"
#include "script/ui/register.h"

namespace lo {

namespace {

const Value kTarget{"target"}, kTimer{"timer"}, kVisible{"visible"}, kParticle{"particle"},
    kParticleSteps{"particleSteps"}, kCurrentStep{"currentStep"}, kOnClick{"onClick"};

void setTarget(Args a) {
  arg(a, 0).asTable()->set(kTarget, arg(a, 1));
}

void clearTarget(Args a) {
  arg(a, 0).asTable()->set(kTarget, Value());
}

void installTimerVisualisation() {
  scriptClass("TimerVisualisation", "SpriteExt")
      .method("startTimer", setTarget)
      .method("stopTimer", clearTarget)
      .method("updateProgress", [](Args) {})
      .method("setClickable", [](Args) {});
}

// The clock face's clicks go to its disk, its parent.
Values clockFaceClicked(Args a) {
  Value face = arg(a, 0);
  Value disk = face.isTable() ? face["parent"] : Value();
  return {disk.isTable() ? first(invoke(disk, kOnClick)) : Value(false)};
}

void diskInit(Args a) {
  callSuper("TimerDisk", K::init, a);
  Value self = arg(a, 0);
  Value timer = first(invoke(self, "addChild", "coffee_timer"));
  self.asTable()->set(kTimer, timer);
  self.asTable()->set(kVisible, false);
  if (timer.isTable()) timer.asTable()->set(kOnClick, fn(clockFaceClicked, "onClick"));
}

Values diskClicked(Args a) {
  Value target = arg(a, 0)[kTarget];
  if (!target.isTable()) return {Value(false)};
  return {first(invoke(target, kOnClick))};
}

void installTimerDisk() {
  scriptClass("TimerDisk", "TimerVisualisation")
      .method("init", diskInit)
      .method("startTimer",
              [](Args a) {
                setTarget(a);
                arg(a, 0).asTable()->set(kVisible, true);
              })
      .method("stopTimer", [](Args a) { arg(a, 0).asTable()->set(kVisible, false); })
      .method("updateProgress", [](Args a) { invoke(arg(a, 0)[kTimer], "setFraction", arg(a, 2)); })
      .method("setClickable",
              [](Args a) {
                if (Table* timer = arg(a, 0)[kTimer].asTable())
                  timer->set(Value("enabled"), arg(a, 1).truthy());
              })
      .method("onClick", diskClicked);
}

void particleInit(Args a) {
  callSuper("TimerParticleVisualisation", K::init, a);
  Table& self = *arg(a, 0).asTable();
  self.set(kParticleSteps, Value(Table::make()));
  self.set(kCurrentStep, 0);
}

void particleLevelInitialized(Args a) {
  callSuper("TimerParticleVisualisation", Value("onLevelInitialized"), a);
  Value self = arg(a, 0);
  auto steps = Table::make();
  int i = 1;
  for (const char* key : {"waitID", "availableID", "cooldownID"}) {
    Value obj = first(invoke(global("level"), "getSpriteExt", self[Value(key)]));
    if (obj.isTable()) steps->rawset(Value(i), obj);
    ++i;
  }
  self.asTable()->set(kParticleSteps, Value(steps));
}

// The effect of a step's particle object, when it has one.
Value stepEffect(const Value& self, const Value& step) {
  Value steps = self[kParticleSteps];
  Value obj = steps.isTable() ? steps[step] : Value();
  return obj.isTable() ? obj[kParticle] : Value();
}

void particleUpdate(Args a) {
  Value self = arg(a, 0), step = arg(a, 3);
  Value current = self[kCurrentStep];
  if (step == current) return;
  if (Value old = stepEffect(self, current); old.isTable()) invoke(old, "stop");
  if (Value now = stepEffect(self, step); now.isTable()) invoke(now, "play");
  self.asTable()->set(kCurrentStep, step);
}

void installTimerParticleVisualisation() {
  scriptClass("TimerParticleVisualisation", "TimerVisualisation")
      .field("dumpFields", Value(list({"currentStep"})))
      .method("init", particleInit)
      .method("onLevelInitialized", particleLevelInitialized)
      .method("updateProgress", particleUpdate);
}

}  // namespace

void installTimerVisualisations() {
  installTimerVisualisation();
  installTimerDisk();
  installTimerParticleVisualisation();
}

}  // namespace lo
