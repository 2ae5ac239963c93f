// Shift events: the request events, the scripted and sequential events, the fix and sabotage
// events and the counters, all over the engine's `Event`, registered in this order.
#pragma once

namespace lo {

void registerEvents();

void installRequestBaseEvent();
void installRequestEvent();
void installScriptedEvents();
void installFixEvents();
void installCounterEvents();

}  // namespace lo
