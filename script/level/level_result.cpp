/*
 * Reads a level's score and mice into a LevelResult and folds that into the player's table.
 * recordLevelResult goes through statistics, unlock and coins in turn and calls saveToDisk last,
 * so that the save comes after every change. A player that is not a table ends it before anything
 * is written.
 */
#include "script/level/level_result.h"

#include <algorithm>
#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"

namespace lo {

LevelResult resultOf(const Value& level) {
  LevelResult r;
  if (!level.isTable()) return r;
  r.score = level[Value("score")].asNumber(0);
  r.miceFound = int(level[Value("miceFound")].asNumber(0));
  for (int i = 1; i <= 3; ++i) {
    double t = level[Value("star" + std::to_string(i) + "Score")].asNumber(0);
    // The last threshold reached sets the count: with 100, 200 and 300, a score of 250 gives 2
    // stars.
    if (t > 0 && r.score >= t) r.stars = i;
  }
  return r;
}

LevelKey nextStoryLevel(const LevelKey& key) {
  constexpr int kLevels = 10, kChapters = 6;
  LevelKey next = key;
  next.bonus = 0;
  if (key.level < kLevels) {
    next.level = key.level + 1;
  } else if (key.chapter < kChapters) {
    next.chapter = key.chapter + 1;
    next.level = 1;
  }
  return next;
}

namespace {

bool before(const LevelKey& a, const LevelKey& b) {
  return a.chapter < b.chapter || (a.chapter == b.chapter && a.level < b.level);
}

}  // namespace

void recordLevelResult(const Value& player, const LevelKey& key, const LevelResult& result) {
  if (!player.isTable()) return;
  Value stats = first(invoke(player, "getLevelStats", levelInfoOf(key)));
  if (Table* s = stats.asTable()) {
    double had = s->rawget(Value("completionState")).asNumber(0);
    // The larger value stays, so a replay with 1 star after one with 3 keeps 3.
    s->rawset(Value("completionState"), std::max<double>(had, result.stars));
    double mice = s->rawget(Value("miceFound")).asNumber(0);
    s->rawset(Value("miceFound"), std::max<double>(mice, result.miceFound));
  }
  if (result.stars > 0 && key.bonus == 0) {
    LevelKey next = nextStoryLevel(key);
    LevelKey unlocked = keyOfLevelInfo(player["unlockedLevel"]);
    // Written only when it moves forward: replaying chapter 1 with chapter 2 unlocked changes
    // nothing.
    if (before(unlocked, next)) player.asTable()->set(Value("unlockedLevel"), levelInfoOf(next));
  }
  if (result.score > 0) invoke(player, "addCoins", result.score);
  invoke(player, "saveToDisk");
}

}  // namespace lo
