/*
 * Fills a fresh animationsDesc by running descriptor files as content, then copies the tables
 * found there into a list. The scene and level files may be missing without notice, the macros may
 * not. The list is a snapshot, so it has to be built after the last file has run.
 */
#include "script/tasks/animation_loader.h"

#include <filesystem>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"

namespace lo {

bool descriptorFileExists(const std::string& path) {
  std::string file = contentFile(path);
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

bool loadDescriptorFile(const std::string& path) {
  if (!descriptorFileExists(path)) return false;
  ContentResult r = doContent(path);
  // Reached only by a file that exists but fails to run; a missing one has already returned false.
  if (!r.ok) qfAssert(false, r.error);
  return r.ok;
}

void buildAnimationsList() {
  Ref<Table> list = Table::make();
  Value desc = global("animationsDesc");
  if (Table* d = desc.asTable())
    d->forEach([&](const Value&, const Value& v) {
      if (v.isTable()) list->push(v);
    });
  setGlobal("animationsList", Value(list));
}

void loadSceneAnimations(const std::string& sceneFile, const std::string& levelFolder) {
  setGlobal("animationsDesc", Value(Table::make()));
  if (!sceneFile.empty()) loadDescriptorFile(sceneFile);
  if (!levelFolder.empty()) loadDescriptorFile(levelFolder + "/gameplay_animations");
  if (!loadDescriptorFile(kMacroAnimationsPath))
    qfAssert(false, std::string("Could not load ") + kMacroAnimationsPath);
  buildAnimationsList();
}

}  // namespace lo
