// Player profiles: the profile list (`QF.players`, `QF.resetPlayer`) over the five saved slots
// of the player (player.h).
#pragma once

#include "engine/table.h"

namespace lo {

// The saved slots in id order, each {id, season, chapter, level} of its furthest unlocked level.
Ref<Table> savedPlayers();
// Whether id names a slot; otherwise reports that operation was given no slot.
bool checkProfileSlot(const Value& id, const char* operation);
void installProfiles();
// closeGame (saves the loaded profile), changePlayer, deletePlayer and refreshPlayers on the
// scene class, which must be installed first.
void installSceneProfileOperations();

}  // namespace lo
