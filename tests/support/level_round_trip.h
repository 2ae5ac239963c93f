// A whole visit of a level from the world map, played as a player would through the one input
// path: click the level's node (paging the map there first), the popup's Play, the shift played
// by the scripted player, Continue on the results once their count has run, and on to the map.
#pragma once

#include <string>
#include <vector>

namespace lo {

struct RoundTrip {
  bool backOnMap = false;
  std::string error;  // what the visit got stuck on
  int shiftClicks = 0;
  double endedAt = 0;  // ms of loop time
};

// Runs from the map on the screen for at most maxMs of loop time. `level` names the node:
// "1-1", "1-2b".
RoundTrip playFromMap(const std::string& level, double maxMs = 3600000);

}  // namespace lo
