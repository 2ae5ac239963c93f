// The game's half of the level: the level class and its hooks, triggers, customer spawning, the
// minigame queue, actors, and the level registry with the level descriptions, registered in
// this order.
#pragma once

namespace lo {

void registerLevel();

void installTorLevel();
void installLevelTriggers();
void installCustomerSpawning();
void installMinigameQueue();
void installLevelActors();

}  // namespace lo
