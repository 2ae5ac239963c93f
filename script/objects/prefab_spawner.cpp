// PrefabSpawner: a placeholder that puts a prefabricated group of nodes into the level when the
// level is initialised, starts its keyframe clip when it names one, and leaves play.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/node.h"
#include "script/objects/register.h"

namespace lo {

namespace {

const Value kAnimationId{"animationID"};

// The clip plays through the node animation step `playFrameAnimation`, which the story's
// prefab tasks bring; until they do, a spawner that names a clip says so.
void playClip(const Value& self, const Value& group) {
  Value id = self[kAnimationId];
  Value clips = global("frameAnimations");
  Value clip = clips.isTable() ? clips[id] : Value();
  if (!clip.isTable()) {
    qfAssert(false, "Animation: " + toText(id) + " could not be found!");
    return;
  }
  qfAssert(false, "PrefabSpawner '" + toText(self[K::name]) + "': the clip '" + toText(id) +
                      "' needs the playFrameAnimation step, which is not built yet");
}

void onLevelInitialized(GameNode& node, Args) {
  Value self(&node);
  Value position = record({{K::x, self[K::x]}, {K::y, self[K::y]}});
  Value group = first(invoke(global("level"), "createPrefab", self["prefabID"], self[K::name],
                             position, self["rootOffset"]));
  if (group.isTable()) {
    group.asTable()->set(Value("floor"), self["floor"]);
    if (!self[kAnimationId].isNil()) playClip(self, group);
  }
  invoke(self, "setObsolete");
}

}  // namespace

void installPrefabSpawner() {
  scriptClass("PrefabSpawner", "GameNode")
      .method<GameNode>("onLevelInitialized", onLevelInitialized);
}

}  // namespace lo
