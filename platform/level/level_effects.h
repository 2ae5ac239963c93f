// What the engine's level puts over a story: the focus overlay (`getFocusLayer`), the conscience
// figures (`spawnConscience`, `removeConscience`), overhead indicators on nodes (`createOverhead`,
// `removeOverhead`, `overhead`), the video stand-in `TheoraVideo` (`play`, `time`,
// `onEndReached`), the hint arrows of `hints` (`createArrowFor`, `removeArrow`,
// `followArrow`), and the level's characters by name (`getCharacter`).
#pragma once

namespace lo {

// ms the focus overlay, a leaving conscience and an animated overhead take to fade out.
inline constexpr double kEffectFadeOut = 250;
// ms a `TheoraVideo` plays when its `length` is not set.
inline constexpr double kVideoLength = 5000;

void installLevelEffects();

}  // namespace lo
