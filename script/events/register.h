// Shift events: the request events, the scripted and sequential events, the fix and sabotage
// events, the counters, the hidden object and mouse events, the click, product and work
// requests and the meter and timer events, all over the engine's `Event`, registered in this
// order.
#pragma once

namespace lo {

void registerEvents();

void installRequestBaseEvent();
void installRequestEvent();
void installScriptedEvents();
void installFixEvents();
void installCounterEvents();
void installFindEvents();
void installWorkRequests();
void installMeterEvents();

}  // namespace lo
