// The way through a level in the gameplay scene "game", which the level popup's Play leads to.
// The scenes of the player's current level play in order from its `sceneID`: a story scene plays
// its "preShift" animation over a level of its location (the layout's objects for this level,
// its cast and props, with no shift); the gameplay scene builds the level, plays its "preShift",
// starts the shift when that story ends without starting it, plays the shift and the story after
// it, then records the result in the profile and shows the results dialog through a
// `LevelDoneDialogTask`. A scene's level ends and leaves when the next scene starts. After the
// last scene the loading transition leads back to the map. Each
// step is noted in the scene flow ("<ms> level 1-1", "<ms> scene_02 shift start", ...).
// A level that whoever entered the scene built itself (a headless playback) runs alone.
#pragma once

#include "platform/level/level.h"

namespace lo {

// Gives a level built by the flow the observer; for the player that plays it headless.
void setLevelFlowObserver(LevelObserver observer);
// Files GameScene's `onEnter` and `retryLevelClicked`.
void installLevelFlow();

}  // namespace lo
