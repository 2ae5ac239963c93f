// The level registry `seasonsChapters` and its filing operation `addLevelSpec`, the loader of the
// season's scene lists, and the queries over the registry that the level catalogue and the
// commands use.
#pragma once

#include <string>
#include <vector>

#include "engine/table.h"

namespace lo {

// A level key: season, chapter, level and bonus numbers.
struct LevelKey {
  int season = 2, chapter = 0, level = 0, bonus = 0;
};

// The four numbers of a scene-list path, each searched after the previous one's digits.
LevelKey levelKeyOfPath(const std::string& path);
// Files the level record under the path's key, as `bonus` when the bonus number is above 0.
void addLevelSpec(const std::string& path, const Value& spec);

// The folder of the season's levels, relative to the content root.
inline constexpr const char* kSeasonFolder = "chapters/season02";
// Runs every scene list `chapters/season02/<chapter>/<level>/level` in path order and files the
// table each gives. Gives one message per file that does not load or gives no table.
std::vector<std::string> loadSceneLists();

// The filed spec of the key, or nil.
Value levelSpec(const LevelKey& key);
// Every filed key of season 2, in chapter, level and bonus order.
std::vector<LevelKey> registeredLevels();
// The name of the gameplay scene: `gameplayScene`, else "scene_01".
std::string gameplaySceneOf(const Value& spec);
// The `location` of the scene with that name, or "".
std::string locationOfScene(const Value& spec, const std::string& sceneName);
// The level's folder: "chapters/season02/chapter01/level02" or ".../level02_bonus01".
std::string levelFolder(const LevelKey& key);
// "1-2" or "1-2b" for a bonus level; a key with chapter 0 when the text is no such name.
LevelKey parseLevelName(const std::string& text);
std::string levelName(const LevelKey& key);
// A level key table {seasonID, chapterID, levelID, bonusID}.
Value levelInfoOf(const LevelKey& key);
LevelKey keyOfLevelInfo(const Value& info);

// Makes `seasonsChapters` (keeping one that exists) and files addLevelSpec.
void installLevelRegistry();

}  // namespace lo
