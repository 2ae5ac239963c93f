// A chapter played from the world map as a player plays it: its story levels in order, each a
// whole visit (the node, the popup, the shop, the scenes with the shift by the scripted player,
// the results, the map again), then the challenge and endless levels that the map has opened.
// In the shop the player follows the tutorial when it runs (its upgrade bought), and otherwise
// buys the cheapest upgrade it can afford, again while any is affordable (ties by tile position).
// The chapter stops at a story level that wins no star: it opens nothing further.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/table.h"

namespace lo {

struct ChapterLevel {
  std::string key;  // the level that played: "1-2", "1-2b" (a spin may draw another chapter)
  bool story = false;
  double score = 0;
  int stars = 0;
  double firstStar = 0;               // the score the first star asked for
  double coins = 0;                   // the profile's coins back on the map
  int served = 0, lost = 0;           // customer groups that paid, that left unserved
  std::vector<std::string> bought;    // upgrades bought in its shop: "1-5" (chapter-number)
  std::vector<std::string> unlocked;  // nodes it opened, in map order
  std::string error;                  // why the visit did not come back or did not win
};

// "<key> score <s> stars <n> coins <c> unlocked <keys>|none", and the reason on a failure.
std::string chapterLine(const ChapterLevel& level);

struct ChapterRun {
  std::vector<ChapterLevel> levels;
  bool won = false;  // every story level won and the next chapter's first node open
  std::string error;
};

struct ChapterPlayOptions {
  bool bonus = true;            // the challenge and endless levels after the story
  int storyLevels = 10;         // how many of the story levels, from the first
  double maxLevelMs = 3600000;  // loop time one visit may take
  std::function<void(const ChapterLevel&)> onLevel;  // after each visit
};

// One visit of the level from the map on screen ("1-2", "1-2b"), the shop used by the rule above.
// A story level that wins no star has the error "not won: ...".
ChapterLevel visitLevel(const std::string& key, bool story, double maxMs = 3600000);

// Plays chapter c over the map on screen (a booted game).
ChapterRun playChapter(int chapter, const ChapterPlayOptions& options = {});

// What the map on screen shows: by node key ("1-2b"), whether it is open and its stars shown;
// and the coin counter's text.
struct MapView {
  std::map<std::string, std::pair<bool, int>> nodes;
  std::string coins;
  bool operator==(const MapView& o) const { return nodes == o.nodes && coins == o.coins; }
};
MapView readMap();

// A saved profile in slot 1 that has chapter c's first level open, for a chapter played without
// the ones before it: nothing won, no coins, the shop's tutorial behind it (it ran in chapter 1).
Ref<Table> chapterOpenProfile(int chapter);

}  // namespace lo
