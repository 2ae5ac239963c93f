// The level description of a registered level, built in layers from the paths of `WISP`: the
// values file, the customer types, the gameplay location's layout and defaults, then the level's
// gameplay file. The level is then built from it inside the gameplay scene "game".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/level/level.h"
#include "script/level/level_registry.h"

namespace lo {

class SharedStateSnapshot;

struct LevelDescription {
  LevelKey key;
  Ref<Table> desc;  // also the global `levelDesc`
  std::string location;
  GameplayScene scene;
  // One line per layer that is missing or does not load, naming its path.
  std::vector<std::string> messages;
  std::string error;  // set when the key names no registered level
  // The shared state before the level's layers ran; the built level puts it back at its end.
  std::shared_ptr<SharedStateSnapshot> snapshot;
};

// A layer's path from a `WISP` pattern, "{0}" replaced by the argument, "\" read as "/".
std::string wispPath(const char* key, const std::string& argument = "");
// Runs one layer with the description in `levelDesc`; a table the file returns is laid over it
// key by key. Gives "" or the message naming the path; a missing optional layer gives "".
std::string runLayer(const std::string& path, bool optional = false);
// Builds the description of the level. Whatever the level's files change beyond it is undone
// when the level built from it ends.
LevelDescription buildLevelDescription(const LevelKey& key);
// The description of a level file outside the registry that plays in the shop interior
// `location`: the same layers, the file last, in the gameplay scene "game" with no story.
LevelDescription buildLocationDescription(const std::string& location,
                                          const std::string& levelFile);
// The layout a story scene of the level folder plays over: the folder's own `layout` when it
// has one, else the layout of `location` ("" for none).
std::string stageLayoutPath(const std::string& levelFolder, const std::string& location);
// The stage of a story scene: the values, the customer types and the layout at `layout`, with
// the objects of other levels than `only` left out (every object kept without it); no shift,
// no triggers, no customers. A layer that does not load adds its message.
LevelDescription buildStageDescription(const std::string& layout,
                                       const std::optional<LevelKey>& only = {});
// Drops the declarations of `objects` whose `levels` list does not name the level ("5-4b").
void keepLevelObjects(Table& desc, const LevelKey& key);
// Enters the gameplay scene and builds the level from the description there.
Ref<Level> buildLevelInScene(const LevelDescription& d, LevelObserver observer = {});
// Builds the level from the description in the current scene.
Ref<Level> buildLevelHere(const LevelDescription& d, LevelObserver observer = {});

// Files the description hooks of the location defaults.
void installLocationDefaults();
// The hooks of chapter 1's level files, under their paths.
void installChapterOneLevels();
// Files the code of chapter 3's gameplay files.
void installChapter3Levels();
// Files the chapter 1 tutorial: the code under level 1's gameplay file and `InputGuardObject`.
void installChapter1Tutorial();
// The registry, the scene lists of the season and the location defaults.
void installLevelDescriptions();

}  // namespace lo
