// Hot names of the object model (class chain, construction, hooks) shared by every layer,
// interned once at start-up and never rebuilt per call.
#pragma once

#include "engine/value.h"

namespace lo::K {

inline const Value init{"init"};
inline const Value class_{"class"};
inline const Value className{"className"};
inline const Value super{"super"};
inline const Value new_{"new"};
inline const Value superInit{"superInit"};
inline const Value classInit{"classInit"};
inline const Value setAccessors{"setAccessors"};
inline const Value setGetter{"setGetter"};
inline const Value setSetter{"setSetter"};
inline const Value __getters{"__getters"};
inline const Value __setters{"__setters"};
inline const Value __tostring{"__tostring"};
inline const Value __call{"__call"};
inline const Value __index{"__index"};
inline const Value __deleted{"__deleted"};
inline const Value skipKeys{"skipKeys"};
inline const Value classes{"classes"};
inline const Value name{"name"};
inline const Value weight{"weight"};
inline const Value x{"x"};
inline const Value y{"y"};
inline const Value distance{"distance"};

}  // namespace lo::K
