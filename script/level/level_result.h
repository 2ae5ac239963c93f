// What a played level leaves in the profile: the stars its score earned (a star for each of
// `star1Score` to `star3Score` that is above 0 and reached) and the mice found, each kept when
// better than before, and the next story level unlocked once the level has a star; the shift's
// score is paid out in coins.
#pragma once

#include "engine/table.h"
#include "script/level/level_registry.h"

namespace lo {

struct LevelResult {
  double score = 0;
  int stars = 0;
  int miceFound = 0;
};

// The result of the level's score against its thresholds.
LevelResult resultOf(const Value& level);
// The story level after the key's (level 10 leads to level 1 of the next chapter); the key
// itself for the last level of the season.
LevelKey nextStoryLevel(const LevelKey& key);
// Writes the result into the player's statistics of the key and its unlocks, adds the score to
// the coins, then saves the profile.
void recordLevelResult(const Value& player, const LevelKey& key, const LevelResult& result);

}  // namespace lo
