// The engine's customer runtime: each customer group walks the steps of its behaviour
// (`level.customerBehaviours[behaviourID]`, read live) through the stations of each step's queue,
// its mood falls while it waits, and it leaves unserved when the mood reaches 0.
//
// A step's station: the stations of the queue are asked in layout order, `shouldVisit` first,
// then `mayOccupy`, again every frame until one takes the group. The groups (or members) asking
// take turns in the order they began to wait for their step's queue, whatever the step: a
// station freed in a frame goes to the one that has waited longest, and one that a station
// refuses does not hold up those behind it. Members that leave the entrance one after another
// (its wait of `spawnDelay` x `customerIndex`) do not hold the group: it moves on when the main
// customer is done there, and each walk to the next station waits out the rest of its wait. With
// `asGroup` (the default) one station must have room for every member and admit each of them; the
// group moves on once the main customer is done there and every other member is done or only
// waiting open-endedly (a wait of duration -1 or an `UpdateFuncTask`, such as waiting for the main
// customer to pay), which then ends. With `asGroup` false each member takes a station of the step
// on its own, and the group moves on once all are done. A step whose queue has no station that
// should be visited is skipped, unless it is `mandatory` (then the group waits); a queue without
// stations is skipped with an assertion. A group inside the shop that a held register refuses
// waits in a line beside it, its place by its turn, and steps up as the line moves.
//
// The first step is the entrance: members are placed at its `getEntranceOverride` and occupy it
// at once; at later steps they walk to the station (its `workPos`, else its position) first.
// Taking a station: `behaviourComeInTasks`, the walk, then `behaviourOccupyTasks` and the
// station's `soundOnOccupy`; leaving: `behaviourLeaveTasks`, then `onStationLeave` while the
// customer is still an occupant. When the next step's queue is the same station
// (`isNextStationSame` on the main customer), the group stays and occupies it again.
//
// Mood: starts at the group's `startMood`, falls by 1 every `moodDropTime` ms of the main customer
// (10000 by default; never with `moodDropAvailable` false) while drop is enabled and the group is
// not served, and at 0 the group leaves unserved through the behaviour's last `mandatory` step.
// Every group that leaves, served or not, sends the happening "CustomerGroupLeave".
#pragma once

#include "engine/value.h"

namespace lo {

class Level;

inline constexpr double kDefaultMoodDropTime = 10000;

// One frame of every customer group of the level; a level without stations (a layout under
// test) leaves its groups where they spawned.
void tickCustomerGroups(Level& level, double dt);
bool hasStations(Level& level);
// The step of its behaviour the group is at, or nil.
Value currentStep(const Value& group);
// The customer's group has given up and is on its way out, or is gone: it takes no work. (A group
// that has paid may still have steps to take.)
bool groupLeaving(const Value& customer);
// Makes the group leave unserved (its mood ran out).
void leaveUnserved(Level& level, const Value& group);
// Tells the level's observer of a step in a customer's life.
void noteCustomer(const Value& customer, const std::string& what);
// Files the engine's default occupy tasks of `Station` and the group's walk state.
void installCustomerWalk();

}  // namespace lo
