/*
 * Runs content files one after another against the global `levelDesc`, folds what they return into
 * it and builds a playable level from the result. Because the layers share that one global,
 * descriptions must be built one at a time, and a later layer overrides an earlier one. For a
 * registered or location level, a snapshot of the shared state is taken before the first layer,
 * travels in the description and is put back when the built level ends. installLevelDescriptions
 * has to run before a level is looked up by key.
 */
#include "script/level/level_description.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"
#include "script/effects/register.h"
#include "script/keys.h"
#include "script/level/shared_state.h"
#include "script/tasks/animation_loader.h"

namespace lo {

namespace {

// The snapshot of the level being built, until its level takes it over.
std::shared_ptr<SharedStateSnapshot> takeSnapshot() {
  // A level left without its end puts its changes back before the next one is built.
  if (Level* old = currentLevel(); old && old->whenEnded) {
    // Moved out and cleared before the call, so the callback cannot be run a second time through
    // the old level, even while it is still at work.
    auto ended = std::move(old->whenEnded);
    old->whenEnded = nullptr;
    ended();
  }
  // Taken after the old level's undo; otherwise it would record that level's changes and later
  // restore them as if they were the normal state.
  return SharedStateSnapshot::take();
}

}  // namespace

// Declarations without a `levels` list stay; one with an empty list goes. For key {2, 5, 4, 1} the
// name is "5-4b", so a list holding just "5-4" drops the object. Nested `objects` lists are not
// searched.
void keepLevelObjects(Table& desc, const LevelKey& key) {
  Table* objects = desc.rawget(Value("objects")).asTable();
  if (!objects) return;
  Value name(levelName(key));
  // Ids are gathered first and cleared after the walk, so the table does not change while forEach
  // is running over it.
  std::vector<Value> dropped;
  objects->forEach([&](const Value& id, const Value& decl) {
    Value levels = decl.isTable() ? decl.asTable()->rawget(Value("levels")) : Value();
    Table* list = levels.asTable();
    if (!list) return;
    bool listed = false;
    for (size_t i = 1; i <= list->length(); ++i)
      listed = listed || list->rawget(Value(double(i))) == name;
    if (!listed) dropped.push_back(id);
  });
  for (const Value& id : dropped) objects->rawset(id, Value());
}

namespace {

// A file that exists but does not load is not missing: runLayer then runs it and reports its
// error, even for an optional layer.
bool layerMissing(const std::string& path) {
  std::error_code ec;
  return !std::filesystem::exists(contentFile(path), ec) && !loadContent(path).ok();
}

// The layers in order into a fresh `levelDesc`, the level's own file last, then the upgrade
// effects of the chapter (none for chapter 0); `beforeLayers` runs once the shared state is
// saved.
void layerDescription(LevelDescription& d, const std::string& sceneName, const std::string& folder,
                      const std::string& levelFile, int chapter,
                      const std::function<void()>& beforeLayers) {
  d.snapshot = takeSnapshot();
  // Runs after the snapshot, so what it changes is not part of the saved state, and before the
  // layers, so their code already sees the change.
  beforeLayers();
  // A fresh table keeps keys of the previously built description out of this one.
  setGlobal("levelDesc", Value(Table::make()));
  auto layer = [&](const std::string& path, bool optional = false) {
    if (std::string m = runLayer(path, optional); !m.empty()) d.messages.push_back(m);
  };
  layer(wispPath("valuesFile"));
  layer(wispPath("typesFile"));
  // A scene without a location adds a message and the build goes on, so the caller still gets a
  // description, without layout and defaults.
  if (d.location.empty()) {
    d.messages.push_back("The gameplay scene '" + sceneName + "' of '" + folder +
                         "/level' names no location");
  } else {
    layer(wispPath("layoutPath", d.location));
    layer(wispPath("defaultsPath", d.location), true);
  }
  layer(levelFile);
  if (chapter > 0) applyDescriptionEffects(chapter);
  // Read again because a layer may have assigned a table of its own to the global. The fallback
  // ensures `d.desc` holds a table from here on.
  Value desc = global("levelDesc");
  if (!desc.isTable()) desc = Value(Table::make());
  d.desc = Ref<Table>(desc.asTable());
}

}  // namespace

std::string wispPath(const char* key, const std::string& argument) {
  // A missing `WISP` or pattern gives "". A pattern such as "a\{0}\b" with the argument "shop"
  // becomes "a/shop/b"; slashes are turned last, so those in the argument change too.
  Value pattern = global("WISP");
  pattern = pattern.isTable() ? pattern[key] : Value();
  std::string out = pattern.isString() ? pattern.str() : "";
  for (size_t at; (at = out.find("{0}")) != std::string::npos;) out.replace(at, 3, argument);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string runLayer(const std::string& path, bool optional) {
  if (optional && layerMissing(path)) return "";
  ContentResult r = doContent(path);
  if (!r.ok) return r.error;
  // Checked after the run, since the file may have cleared the global; the next layer again finds
  // a table to write to.
  Value desc = global("levelDesc");
  if (!desc.isTable()) {
    desc = Value(Table::make());
    setGlobal("levelDesc", desc);
  }
  Value returned = r.values.empty() ? Value() : r.values.front();
  // A file that returns `levelDesc` itself has nothing to merge, and the test avoids writing to a
  // table during its own walk. The merge is one level deep: a returned `objects` replaces the
  // earlier list as a whole.
  if (Table* t = returned.asTable(); t && returned != desc)
    t->forEach([&](const Value& k, const Value& v) { desc.asTable()->rawset(k, v); });
  return "";
}

LevelDescription buildLevelDescription(const LevelKey& key) {
  LevelDescription d;
  d.key = key;
  Value spec = levelSpec(key);
  // Leaves before any layer or snapshot, so an unknown key changes no shared state. Callers must
  // test `error` before using `desc`.
  if (!spec.isTable()) {
    d.error = "No level " + levelName(key) + " in the level registry";
    return d;
  }
  std::string folder = levelFolder(key);
  std::string sceneName = gameplaySceneOf(spec);
  d.location = locationOfScene(spec, sceneName);
  d.scene = {folder + "/" + sceneName + "_animations", folder};
  // Padded to two digits, 3 to "03" and 12 to "12", to match the folder names.
  std::string chapter = wispPath("chapterPath", key.chapter < 10 ? "0" + std::to_string(key.chapter)
                                                                 : std::to_string(key.chapter));
  // Takes the last part of the folder, so a bonus level contributes "level02_bonus01" between the
  // chapter path and the level path.
  std::string levelFile =
      chapter + folder.substr(folder.find_last_of('/') + 1) + wispPath("levelPath");
  layerDescription(d, sceneName, folder, levelFile, key.chapter, [&] {
    if (Value player = global("player"); player.isTable())
      protectedInvoke(player, "setChapterLevelScene", levelInfoOf(key), 1);
  });
  // Done after the layers, since any of them may add declarations with a `levels` list.
  keepLevelObjects(*d.desc, key);
  d.desc->rawset(Value("gameplayScene"), Value(sceneName));
  return d;
}

// The key keeps chapter 0, so no upgrade effects apply, and keepLevelObjects is not called, so
// objects tied to particular levels stay. The scene and folder arguments serve just the message
// for an empty location.
LevelDescription buildLocationDescription(const std::string& location,
                                          const std::string& levelFile) {
  LevelDescription d;
  d.location = location;
  layerDescription(d, "game", levelFile, levelFile, 0, [] {});
  return d;
}

// The empty folder is tested before the file lookup, so "/layout" is never looked up.
std::string stageLayoutPath(const std::string& levelFolder, const std::string& location) {
  if (std::string own = levelFolder + "/layout"; !levelFolder.empty() && descriptorFileExists(own))
    return own;
  return location.empty() ? "" : wispPath("layoutPath", location);
}

// Takes no snapshot, so a level built from this gets no `whenEnded` and changes made by the layers
// stay. An empty `layout`, as stageLayoutPath gives for none, is skipped.
LevelDescription buildStageDescription(const std::string& layout,
                                       const std::optional<LevelKey>& only) {
  LevelDescription d;
  if (only) d.key = *only;
  setGlobal("levelDesc", Value(Table::make()));
  for (const std::string& path : {wispPath("valuesFile"), wispPath("typesFile"), layout})
    if (!path.empty())
      if (std::string m = runLayer(path); !m.empty()) d.messages.push_back(m);
  Value desc = global("levelDesc");
  d.desc = desc.isTable() ? Ref<Table>(desc.asTable()) : Table::make();
  if (only) keepLevelObjects(*d.desc, *only);
  // Cleared after the layers ran, because any of them may have set these keys.
  for (const char* key : {"autoStartShift", "triggers", "triggerWaves"})
    d.desc->rawset(Value(key), Value());
  return d;
}

Ref<Level> buildLevelInScene(const LevelDescription& d, LevelObserver observer) {
  // The switch must come first, as buildLevelHere builds into whichever scene is current.
  scenes().switchTo("game");
  return buildLevelHere(d, std::move(observer));
}

Ref<Level> buildLevelHere(const LevelDescription& d, LevelObserver observer) {
  // Held in a named variable so that it lasts through buildLevel; an unnamed temporary would be
  // gone before the build starts.
  UpgradeChapterScope upgrades(d.key.chapter);
  Ref<Level> level = buildLevel(d.desc, std::move(observer), d.scene);
  // The lambda holds its own share of the snapshot, which therefore outlives the description.
  if (auto snapshot = d.snapshot) level->whenEnded = [snapshot] { snapshot->restore(); };
  return level;
}

// The registry goes first, so `seasonsChapters` and the global addLevelSpec are in place when the
// scene lists run. A list that fails is reported and the rest are still filed.
void installLevelDescriptions() {
  installLevelRegistry();
  for (const std::string& e : loadSceneLists()) qfAssert(false, e);
  installLocationDefaults();
  installChapterOneLevels();
  installChapter3Levels();
  installChapter1Tutorial();
}

}  // namespace lo
