// `TimedIngredientButton`: a source that a start work sets running through a waiting, an
// available and a cooldown phase, feeding the timer displays named in `timeVisualisationNames`.
// Three phases summing to 0 ms are an assertion: the clock then never runs.
#include <cmath>

#include "engine/cast.h"
#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "platform/level/ingredient_button.h"
#include "script/keys.h"
#include "script/sources/sources.h"

namespace lo {

namespace {

// Phases are numbered in running order, so kStepCooldown, the highest, also serves as the phase
// count from which init derives stepFraction.
constexpr int kStepEmpty = 0, kStepWait = 1, kStepAvailable = 2, kStepCooldown = 3;

// Display tables are 1-based and must have no gaps. Until onLevelInitialized fills the list it is
// the empty table from init, so calls made earlier reach no display.
void eachDisplay(const Value& self, const std::function<void(const Value&)>& f) {
  if (Table* l = self[K::timeVisualisations].asTable())
    for (size_t i = 1; i <= l->length(); ++i) f(l->rawget(Value(double(i))));
}

void playIfSet(const Value& self, const char* key) {
  if (Value s = self[Value(key)]; s.isString() && !s.str().empty()) invoke(self, "playSample", s);
}

// Caches the length of a run and its reciprocal. Phases of 2000, 3000 and 1000 ms give a total of
// 6000 and a factor of 1/6000, so 3000 ms maps to 0.5. A total of 0 gives a factor of 0 instead of
// a division by zero.
Values calcTotalTime(IngredientButton& source, Args) {
  Value self(&source);
  double total =
      number(self, K::waitTime) + number(self, K::availableTime) + number(self, K::cooldownTime);
  qfAssert(total > 0, "TimedIngredientButton '" + toText(self[K::name]) +
                          "': waitTime, availableTime and cooldownTime sum to 0");
  source.set(K::totalTime, total);
  source.set(K::timeToFraction, total > 0 ? 1 / total : 0);
  return {};
}

// Runs the effects of entering a phase: status, sound, blink and look. Ticks reach it continually
// through updateFractions and updateStepState, so the early return on an unchanged step is what
// makes a sound or blink happen once per phase.
Values setStep(IngredientButton& source, Args a) {
  Value self(&source);
  int step = int(arg(a, 0).asNumber(0));
  if (self[K::currentStep] == Value(double(step))) return {};
  Table& o = source;
  o.set(K::currentStep, double(step));
  // timerReady is true in the available step alone; allowWork, onWorkStart and onTick rely on it
  // to tell whether the product can be taken.
  bool ready = step == kStepAvailable;
  if (ready != self[K::timerReady].truthy()) {
    if (ready && self["blinkWhenAvailable"].truthy()) invoke(self, "doAvailableBlink");
    o.set(K::timerReady, ready);
  }
  if (step == kStepWait) {
    o.set(K::objectStatus, "initialized");
    playIfSet(self, "startSound");
  } else if (step == kStepAvailable) {
    playIfSet(self, "readySound");
  } else if (step == kStepCooldown) {
    o.set(K::objectStatus, "finished");
    // The mark set by onWorkFinish outlasts the stop that follows it and is cleared once a later
    // run reaches cooldown.
    o.set(K::timerWasWithinGreen, false);
    playIfSet(self, "cooldownSound");
  }
  const char* look = step == kStepEmpty       ? "emptyAppearance"
                     : step == kStepWait      ? "waitAppearance"
                     : step == kStepAvailable ? "readyAppearance"
                                              : nullptr;
  // Cooldown has no entry in look, so v stays nil and the next branch handles it. There the image
  // id is joined from two fields: "a" and "b" give "a_b".
  if (Value v = look ? self[Value(look)] : Value(); !v.isNil()) {
    invoke(self, "setAppearance", "state", v);
  } else if (Value c = self["cooldownAppearance"]; step == kStepCooldown && !c.isNil()) {
    Value id(toText(self["ingredientName"]) + "_" + toText(c));
    Value image = first(invoke(global("productManager"), "getProductButtonId", id));
    if (image.isString()) source.set(Value("image"), image);
  } else {
    // A phase without a look of its own must drop the "state" appearance, or the one from the
    // phase before would remain.
    invoke(self, "removeAppearance", "state");
  }
  return {};
}

// A phase fraction of 1 shows the last frame, not one past it.
Values updateStepState(IngredientButton& source, Args a) {
  // Called without arguments it means the empty step at fraction 1, which is how startTimer,
  // stopTimer and onLevelInitialized use it.
  Value self(&source);
  double fraction = arg(a, 1).isNil() ? 1 : arg(a, 1).asNumber(1);
  invoke(self, "setStep", arg(a, 0).isNil() ? Value(0) : arg(a, 0));
  double frames = self["frameCount"].asNumber(1);
  // With 8 frames, a fraction of 0.5 gives frame 4, and a fraction of 1 gives 8, which is capped
  // to 7. A looping source is left alone, since startTimer has started an animation that sets its
  // frames.
  if (frames > 1 && !self[K::loopAnimation].truthy())
    source.set(Value("frame"), std::min(frames - 1, std::floor(frames * fraction)));
  return {};
}

// Turns elapsed time into a phase and the fractions shown by the displays. With phases of 2000,
// 3000 and 1000 ms, t = 3500 is 1500 ms into the available phase: fraction 0.5, overall about
// 0.58, fill 1/3 + 0.5/3 = 0.5.
Values updateFractions(IngredientButton& source, Args a) {
  Value self(&source);
  double t = arg(a, 0).asNumber(0);
  double wait = number(self, K::waitTime), avail = number(self, K::availableTime);
  double overall = t * number(self, K::timeToFraction);
  int phase;
  double inPhase, length;
  // Tested from the last phase back, so a boundary belongs to the later phase: t equal to wait is
  // already available. One long tick can jump over a whole phase, whose setStep effects then do
  // not run.
  if (t >= wait + avail) {
    phase = kStepCooldown, inPhase = t - wait - avail, length = number(self, K::cooldownTime);
  } else if (t >= wait) {
    phase = kStepAvailable, inPhase = t - wait, length = avail;
  } else {
    phase = kStepWait, inPhase = t, length = wait;
  }
  // A phase of length 0 can still be selected, for example a cooldown of 0 at the very end, so the
  // division is guarded.
  double fraction = length > 0 ? inPhase / length : 0;
  invoke(self, "updateStepState", double(phase), fraction);
  double step = number(self, K::stepFraction);
  // Every phase fills an equal third of this value however long it lasts, unlike overall, which
  // follows real time.
  double fill = step * (phase - 1) + fraction * step;
  eachDisplay(self, [&](const Value& d) {
    invoke(d, "updateProgress", overall, fill, double(phase), fraction);
  });
  return {};
}

Values startTimer(IngredientButton& source, Args) {
  Value self(&source);
  // Totals are worked out again on each start, so phase times changed since the last run take
  // effect; this must come before timerRunning is derived from totalTime.
  invoke(self, "calcTotalTime");
  Table& o = source;
  o.set(K::time, 0);
  o.set(K::timerPaused, false);
  o.set(K::timerRunning, number(self, K::totalTime) > 0);
  eachDisplay(self, [&](const Value& d) { invoke(d, "startTimer", self); });
  if (self[K::loopAnimation].truthy())
    invoke(self, "playAnimation", self["defaultAnimation"], -1, self["workFrameTime"]);
  o.set(K::objectStatus, "running");
  // Going back to the empty step first makes the next tick a real step change, so the first
  // phase's sound and look also run when the timer is restarted during that phase.
  invoke(self, "updateStepState");
  return {};
}

// A true argument means the product was taken by finished work. Otherwise the run expired, and a
// source that uses stock loses some and gets its eventDecay call. Both ways end with time at 0 and
// the empty step.
Values stopTimer(IngredientButton& source, Args a) {
  Value self(&source);
  if (!arg(a, 0).truthy() && self["usesStock"].truthy()) {
    invoke(self, "decStock", true);
    invoke(self, "eventDecay");
  }
  Table& o = source;
  o.set(K::timerRunning, false);
  o.set(K::timerPaused, false);
  o.set(K::time, 0);
  eachDisplay(self, [](const Value& d) { invoke(d, "stopTimer"); });
  invoke(self, "updateStepState");
  return {};
}

// Advances the clock unless it is paused, and stops it at the end of the run. Clickability is set
// last so that it reflects a phase change or stop made in this same tick.
Values onTick(IngredientButton& source, Args a) {
  Value self(&source);
  double dt = arg(a, 0).asNumber(0);
  invoke(self, "tick", dt);
  if (self[K::timerRunning].truthy() && !self[K::timerPaused].truthy()) {
    double total = number(self, K::totalTime);
    // Clamped so that no fraction passes 1: at 5990 of 6000 ms, a tick of 16 gives 6000, not 6006.
    double t = std::min(total, number(self, K::time) + dt);
    source.set(K::time, t);
    invoke(self, "updateFractions", t);
    if (t >= total) invoke(self, "stopTimer", false);
  }
  Value level = currentLevelValue();
  if (level.isTable() && level["isShiftClosed"].truthy())
    eachDisplay(self, [&](const Value& d) { d.asTable()->set(K::alpha, level["storyFadeAlpha"]); });
  invoke(self, "setClickable", !self[K::timerRunning].truthy() || self[K::timerReady].truthy());
  return {};
}

// A task added during a run pauses the clock, so the product cannot expire while the task is
// pending. A task added when idle is marked with startTimer, which onWorkStart and onWorkFinish
// read to tell starting from taking.
Values addWorkTaskFor(IngredientButton& source, Args a) {
  Value self(&source);
  Value task = first(callClassMethod("Object", "addWorkTaskFor", source, a));
  if (task.isTable()) {
    if (self[K::timerRunning].truthy())
      source.set(K::timerPaused, true);
    else
      task.asTable()->set(K::startTimer, true);
  }
  return {task};
}

Values allowWork(IngredientButton& source, Args a) {
  Value self(&source);
  if (self[K::timerRunning].truthy())
    return {self[K::timerReady].truthy() &&
            first(callClassMethod("IngredientButton", "allowWork", source, a)).truthy()};
  // When idle, the work would only start the timer, so the base check is not asked and just the
  // stock counts, if the source uses any.
  return {!self["usesStock"].truthy() || number(self, Value("stock")) > 0};
}

Values onWorkStart(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  // Start tasks go straight to the "Object" step, passing over the product handling of
  // IngredientButton.
  if (task[K::startTimer].truthy()) return callClassMethod("Object", "onWorkStart", source, a);
  if (self[K::timerReady].truthy())
    return callClassMethod("IngredientButton", "onWorkStart", source, a);
  return {false};
}

Values onWorkFinish(IngredientButton& source, Args a) {
  Value self(&source), task = arg(a, 0);
  if (task[K::startTimer].truthy()) {
    // A start task yields no product: it sets the clock running, ends the actor's work here and
    // never reaches the base onWorkFinish.
    invoke(self, "startTimer");
    invoke(self, "endWorkOnBy", task["actor"]);
    return {true};
  }
  Values r = callClassMethod("IngredientButton", "onWorkFinish", source, a);
  // Only an explicit false from the base counts as refusal; a nil result still ends the run.
  if (first(r) != Value(false)) {
    source.set(K::timerWasWithinGreen, true);
    source.set(K::objectStatus, "finished");
    // True keeps stopTimer from treating the taken product as expired. The "finished" status
    // survives, because the empty step sets no status.
    invoke(self, "stopTimer", true);
  }
  return r;
}

Values init(IngredientButton& source, Args a) {
  callClassMethod("IngredientButton", "init", source, a);
  Table& o = source;
  o.set(Value("stepEmpty"), kStepEmpty);
  o.set(Value("stepWait"), kStepWait);
  o.set(Value("stepAvailable"), kStepAvailable);
  o.set(Value("stepCooldown"), kStepCooldown);
  // Nil differs from every step number, so the first setStep call, even for the empty step, is
  // carried out in full.
  o.set(K::currentStep, Value());
  o.set(K::time, 0);
  o.set(K::stepFraction, 1.0 / kStepCooldown);
  o.set(K::timerRunning, false);
  o.set(K::timerPaused, false);
  o.set(K::timerReady, false);
  o.set(K::objectStatus, "not_initialized");
  o.set(K::timerWasWithinGreen, false);
  o.set(K::timeVisualisations, Value(Table::make()));
  invoke(Value(&source), "calcTotalTime");
  return {};
}

// Resolves the display names to level sprites, which needs the level's sprites to exist. Names
// that find no sprite are skipped rather than stored, keeping the list free of the gaps
// eachDisplay cannot handle.
Values onLevelInitialized(IngredientButton& source, Args a) {
  Value self(&source);
  callClassMethod("IngredientButton", "onLevelInitialized", source, a);
  Value level = currentLevelValue();
  auto found = Table::make();
  if (Table* names = self["timeVisualisationNames"].asTable(); names && level.isTable())
    for (size_t i = 1; i <= names->length(); ++i)
      if (Value d = first(invoke(level, "getSpriteExt", names->rawget(Value(double(i)))));
          d.isTable())
        found->push(d);
  source.set(K::timeVisualisations, Value(found));
  source.set(K::objectStatus, "initialized");
  invoke(self, "updateStepState");
  return {};
}

}  // namespace

// The methods call one another through invoke, by name on the object, so a class derived from this
// one can replace a single step. Base behaviour is reached explicitly with callClassMethod.
void installTimedIngredientButton() {
  ClassDef(deriveScriptClass("TimedIngredientButton", "IngredientButton").get())
      .method<IngredientButton>("init", init)
      .method<IngredientButton>("calcTotalTime", calcTotalTime)
      .method<IngredientButton>("onLevelInitialized", onLevelInitialized)
      .method<IngredientButton>("addWorkTaskFor", addWorkTaskFor)
      .method<IngredientButton>(
          "hasWorkAvailableFor",
          [](IngredientButton& source, Args) -> Values {
            // There is work when idle, to start the timer, and in the available phase, to take the
            // product; waiting and cooldown offer none.
            return {!source[K::timerRunning].truthy() || source[K::timerReady].truthy()};
          })
      .method<IngredientButton>("allowWork", allowWork)
      .method<IngredientButton>("onWorkStart", onWorkStart)
      .method<IngredientButton>("onWorkCancel",
                                [](IngredientButton& source, Args a) -> Values {
                                  callClassMethod("IngredientButton", "onWorkCancel", source, a);
                                  // Lifts the pause from addWorkTaskFor; time was kept, so the
                                  // phase goes on where it stood.
                                  source.set(K::timerPaused, false);
                                  return {};
                                })
      .method<IngredientButton>("onWorkFinish", onWorkFinish)
      .method<IngredientButton>("onReceiveNotifyCommit",
                                [](IngredientButton& source, Args) -> Values {
                                  // Lets a commit start the run directly, without a start task.
                                  if (source["startTimerOnCommit"].truthy())
                                    invoke(Value(&source), "startTimer");
                                  return {};
                                })
      .method<IngredientButton>("getIngredientNameForTrayIcon",
                                [](IngredientButton& source, Args a) -> Values {
                                  if (!source[K::timerReady].truthy()) return {Value("")};
                                  return callClassMethod("IngredientButton",
                                                         "getIngredientNameForTrayIcon", source, a);
                                })
      .method<IngredientButton>("onTick", onTick)
      .method<IngredientButton>(
          "setClickable",
          [](IngredientButton& source, Args a) -> Values {
            Value self(&source), flag = Value(arg(a, 0).truthy());
            // onTick calls this every tick, so only changes are passed on to the displays. The
            // flag is reduced to a boolean first, which makes nil and false arguments compare
            // alike.
            if (self[K::clickable] == flag) return {};
            source.set(K::clickable, flag);
            eachDisplay(self, [&](const Value& d) { invoke(d, "setClickable", flag); });
            return {};
          })
      .method<IngredientButton>("updateFractions", updateFractions)
      .method<IngredientButton>("setStep", setStep)
      .method<IngredientButton>("updateStepState", updateStepState)
      .method<IngredientButton>("startTimer", startTimer)
      .method<IngredientButton>("stopTimer", stopTimer)
      .method("eventDecay", [](Args) -> Values { return {}; });
}

}  // namespace lo
