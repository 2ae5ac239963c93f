// The engine's stations: `Station` (an `Object` customers visit, in a queue named by its
// declaration's `queue`), its station queues, and `Chair` (a seat of a table station).
#pragma once

#include <utility>
#include <vector>

#include "platform/level/object.h"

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
// The same for every queue at once: each station of the level in tree order with its queue's
// name.
std::vector<std::pair<Value, Value>> stationsByQueue();
// Files Station, StationQueue and Chair.
void installStationClasses();

}  // namespace lo
