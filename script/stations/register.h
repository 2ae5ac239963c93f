// Stations: the places customers visit (entrances, exits, waiting spots, tables, party floors,
// cook, click, ingredient-exchange and work-object stations), registered in this order.
#pragma once

#include "engine/value.h"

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
// Runs the station's base class's init.
void baseInit(const char* className, Args a);
}  // namespace stations

}  // namespace lo
