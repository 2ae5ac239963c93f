// The engine's `IngredientButton`: a product source, an `Object` whose state the engine holds and
// times, with its stock and the copies it throws.
//
// States: "prepare" turns into "preparing" at the next tick; "preparing" lasts the source's
// value `prepareDuration` and ends "available"; entering "available" restarts the `timer`, which
// runs for the value `decayDelay` (a negative or zero delay: no timer, the source never decays);
// when it runs out the source enters "decay", which lasts the value `decayDuration` and ends
// "inactive". Entering "preparing", "decay" and "inactive" calls `onStartPreparing`, `onDecay`
// and `onDeactivate`, whether the engine's timing or a write to `state` entered it.
#pragma once

#include <string>

#include "platform/level/object.h"

namespace lo {

// `throwCopy` (from, to, layer) and `throwCopyFromSelf` (to, layer) answer the flying copy: its
// `mod` is the flight, and its `onLanded` (copy), when set, runs as it lands and goes.
class IngredientButton : public Object {
 public:
  std::string state = "available";
  double stateTime = 0;  // ms in the state
  bool usesStock = false;
  double stock = 0, maxStock = 0, shownStock = 0;
  Ref<Table> timer;  // {active, clampedTimeLeft, duration} with `reset`
  bool hintArrow = false;

  void enterState(const std::string& next);
  // The engine's timing of the state, the timer and the hint arrow, once a frame.
  void advance(double dt);
  void changeStock(double delta, bool visualsNow);

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;
};

void installIngredientButtonClass();

}  // namespace lo
