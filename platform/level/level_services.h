// The level's services as far as the game's level hooks call them: the globals `productManager`,
// `eventManager`, `floaterManager` and `hints`, each keeping a record of what it was asked.
#pragma once

#include "platform/core/node_walk.h"

namespace lo {

void installLevelServices();
// Empties the records of those services, so that a level's records hold only its own happenings.
void clearLevelServiceRecords();

}  // namespace lo
