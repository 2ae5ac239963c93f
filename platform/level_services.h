// The level's services as far as the game's level hooks call them: the worker's `Tray`, and the
// globals `productManager`, `eventManager`, `floaterManager` and `hints`, each keeping a record of
// what it was asked.
#pragma once

#include "platform/level_node.h"

namespace lo {

class Tray : public Sprite {};

// A tray for a worker, sized by the level value "maxTraySize".
Ref<Table> makeTray(Table* worker);
void installLevelServices();

}  // namespace lo
