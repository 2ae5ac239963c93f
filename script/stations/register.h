// Stations: the places customers visit (entrances, exits, waiting spots, tables, party floors,
// cook, click, ingredient-exchange and work-object stations), registered in this order.
#pragma once

#include <vector>

#include "engine/fields.h"
#include "engine/value.h"
#include "script/super_call.h"

namespace lo {

void registerStations();

void installStationScripts();
void installSimpleStations();
void installTableStation();
void installPartyStation();
void installCookStation();
void installClickStation();
void installIngredientExchangeStation();
void installWorkObjectStation();

// Helpers the station files share.
namespace stations {
// Appends a plain wait of ms to the customer's tasks.
void addWait(const Value& customer, double ms);
// A level object by name (getObject, else any level sprite), or nil.
Value levelObject(const Value& name);
// Sets a field from the declaration, else the default, when the object has none.
void defaults(Table& self, std::initializer_list<std::pair<const char*, Value>> pairs);
// A task that calls the object's method (with the parameter, when given).
Value callTask(const Value& object, const char* method, const Value& param = Value());
void cancelTask(const Value& task);
// Starts the animation descriptor unless the station's `playingAnimation` is set: the mark holds
// until the animation's end, then the station's method `after` runs. False when nothing started.
bool playAnimationOnce(const Value& station, const Value& id, const char* after);
// Asks the level's hints for a hint on the target, or revokes it.
void requestHint(const char* id, const Value& target);
void revokeHint(const char* id, const Value& target);
}  // namespace stations

}  // namespace lo
