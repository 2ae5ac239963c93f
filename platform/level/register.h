// The shop-floor runtime: the level, its objects, characters, stations, tasks and services, in
// install order.
#pragma once

namespace lo {

void registerEngineLevel();

}  // namespace lo
