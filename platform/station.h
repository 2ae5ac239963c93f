// The engine's stations: `Station` (an `Object` customers visit, in a queue named by its
// declaration's `queue`), its station queues, and `Chair` (a seat of a table station).
#pragma once

#include "platform/object.h"

namespace lo {

// A station taking this many occupants or more (entrances, exits) is shared by every group;
// a smaller one holds one group at a time.
inline constexpr double kSharedStationSize = 100;
// Occupants a station takes unless its declaration or class says otherwise.
inline constexpr double kDefaultMaxOccupants = 4;

class Station : public Object {};
class Chair : public Object {};

// The stations of the running level's queue of that name, in layout order.
std::vector<Value> stationsOf(const Value& queueName);
// Files Station, StationQueue and Chair.
void installStationClasses();

}  // namespace lo
