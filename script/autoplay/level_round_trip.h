// A whole visit of a level from the world map, played as a player would through the one input
// path: the title passed by its Play (or the privacy panel's accept), an open notice on the map
// answered, click the level's node (paging the map there first), the popup's Play (again once a
// ready endless level's spin has stopped), the shop's Play, the level's scenes with the scripted
// player in each scene's level (answering the story balloons, playing the shift), Continue on the
// results once their count has run, and on to the map.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/dialog.h"
#include "platform/level/level.h"

namespace lo {

struct RoundTrip {
  bool backOnMap = false;
  std::string error;  // what the visit got stuck on
  int shiftClicks = 0;
  double endedAt = 0;  // ms of loop time
};

// What a caller does along the way.
struct RoundTripHooks {
  std::function<void(Dialog& shop)> inShop;   // once, before the shop's Play is clicked
  std::function<void(Level& level)> inShift;  // each frame of the shift
  // The answers to yes/no balloons by dialog id; the others are answered "no".
  std::map<std::string, std::string> answers;
  // Each frame in a scene's level (a story scene's too), after the player's look.
  std::function<void(Level& level)> inLevel;
};

// Runs from the map on the screen for at most maxMs of loop time. `level` names the node:
// "1-1", "1-2b".
RoundTrip playFromMap(const std::string& level, double maxMs = 3600000,
                      const RoundTripHooks& hooks = {});

}  // namespace lo
