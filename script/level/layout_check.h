// Checks the object declarations a level is built from against the classes they name: every
// class must be one the game registers, and the props must carry the keys they cannot do
// without, of the right kind (a point, a list of points, a name that finds an object of the same
// level, an achievement of the catalogue), with their lists of equal length where one is read by
// the other's positions. The table of required keys is per prop class and holds for the classes
// derived from it.
#pragma once

#include <string>
#include <vector>

#include "engine/table.h"
#include "script/level/level_registry.h"

namespace lo {

// The faults of one list of declarations (nested `objects` lists included), each line
// "<where>: <object name> (<class>): <fault>".
std::vector<std::string> declarationFaults(const Value& objects, const std::string& where);
// The faults of every registered level's objects, as its layers build them (the location's
// layout, its defaults and the level's own file, the objects of other levels left out).
std::vector<std::string> levelObjectFaults(const std::vector<LevelKey>& keys);
// The faults of each location layout read alone, all its objects kept ("locations/<name>/layout").
std::vector<std::string> locationLayoutFaults();

}  // namespace lo
