#include "script/tasks/animation_loader.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"

namespace lo {

bool loadDescriptorFile(const std::string& path) {
  Value loadfile = global("QF.loadfile");
  if (!loadfile.isFunction()) {
    qfAssert(false, "No content reader to load " + path);
    return false;
  }
  Values loaded = loadfile(Value(path));
  Value chunk = first(loaded);
  if (!chunk.isFunction()) return false;
  try {
    chunk();
  } catch (const ScriptError& e) {
    printLine("error in " + path + ": " + e.what());
    return false;
  }
  return true;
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
