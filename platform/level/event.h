// The engine's `Event`: a level node that counts the steps of a side objective of the shift,
// runs from its start to its end, and keeps the in-level bar's event ring in step with it.
// The global `eventManager` broadcasts the shop floor's happenings to the running events.
//
// The rules the game's event classes rely on, decided once here:
// - `init` reads `eventSteps` (default 1) and `shouldAutoStart` (default true, false keeps the
//   event waiting for `start()`) from the declaration, and zeroes the counts.
// - `onEventInitialize` reaches every event of the level once, in layout order, after every
//   object and the heroine exist; the events whose `shouldAutoStart` is still true start when
//   the shift starts, in layout order. The level's `event` (the one the bar shows and the level
//   offers triggers, deliveries and clicks to; also the global `event`) is the first of those,
//   else the first event that is started.
// - An event runs from its start to its end. Only a running event gets `onEventTick` and
//   `onEventTrigger`; `start()` of an event that has started or ended, or after the shift has
//   finished, does nothing.
// - An event with at least one step ends as soon as every step is counted (`eventStepsAdded`
//   reaches `eventSteps`); every event not ended yet ends when the shift finishes, in layout
//   order. `passed` is true when every step passed (none failed, and `eventStepsPassed` reaches
//   `eventSteps`), and
//   is worked out again for each step counted after the end, so steps passed inside
//   `onEventEnded` count; the bar and the observer hear of the end after that hook.
// - `passStep`, `failStep` and `removeStep` count 1 step when given no count; `removeStep` lowers
//   `eventSteps`. `setProgress` keeps the fraction as given (also outside 0 to 1) and counts
//   no step.
#pragma once

#include <string>

#include "platform/core/node.h"

namespace lo {

class Level;

class Event : public GameNode {
 public:
  bool started = false;
  bool running() const;
};

// Calls `onEventInitialize` on every event of the level, in layout order.
void initializeEvents(Level& level);
// Starts the events that start by themselves (the shift has started).
void autoStartEvents(Level& level);
// Ends every event of the level that has not ended (the shift has finished).
void endEvents(Level& level);
// The events of the level's game layer, in layout order.
std::vector<Value> eventsOf(const Level& level);
// Files `Event` and the global `eventManager`.
void installEventClass();

}  // namespace lo
