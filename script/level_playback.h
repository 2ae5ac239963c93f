// Plays a level's shift headless with no player input and tells each happening as one line with
// its shift time in ms: the triggers of the timeline, the groups spawned and the end of the shift.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/table.h"

namespace lo {

struct Playback {
  std::vector<std::string> lines;
  std::string error;  // set when the level could not be built
};

// Builds the level from the description in the running game and plays its shift to the end.
Playback playShift(const Ref<Table>& desc, double stepMs = 16);
// Boots the game with the seed, loads the level description at the content path and plays it.
Playback playLevelPath(const std::string& path, uint64_t seed);

}  // namespace lo
