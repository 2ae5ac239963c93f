// Minigames: the dialog that plays a minigame definition, its three step controls, and the
// `minigames` registry (the definitions from content beside the controls' declarations),
// registered in this order.
#pragma once

namespace lo {

void registerMinigames();

// MiniGame, the dialog over the shop floor that counts the steps of its controls.
void installMinigameDialog();
// MiniGameButton, MiniGameHold and MiniGameSlider, with their declarations in `minigames`.
void installMinigameControls();
// The definitions of content/minigames/minigames.cfg.
void installMinigameDefinitions();

}  // namespace lo
