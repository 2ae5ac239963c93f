// PrefabSpawner: a placeholder that puts a prefabricated group of nodes into the level when the
// level is initialised, starts its keyframe clip when it names one, and leaves play.
#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/frame_clip.h"
#include "platform/core/node.h"
#include "script/keys.h"
#include "script/objects/register.h"

namespace lo {

namespace {

// The clip plays on the spawned group once, at speed 1, in the spawner's `playMode`; an id that
// names no clip plays nothing.
void playClip(const Value& self, const Value& group) {
  Value clip = clipNamed(self[K::animationID]);
  if (!clip.isTable()) return;
  Ref<Table> step =
      record({{"animation", clip},
              {"animationRootNode", group},
              {"playStyle", self["playMode"].isNil() ? Value("once") : self["playMode"]}});
  invoke(group, "animate", Value(record({{"playFrameAnimation", Value(step)}})));
}

void onLevelInitialized(GameNode& node, Args) {
  Value self(&node);
  Value position = record({{K::x, self[K::x]}, {K::y, self[K::y]}});
  Value group = first(invoke(global("level"), "createPrefab", self["prefabID"], self[K::name],
                             position, self["rootOffset"]));
  if (group.isTable()) {
    group.asTable()->set(Value("floor"), self["floor"]);
    if (!self[K::animationID].isNil()) playClip(self, group);
  }
  invoke(self, "setObsolete");
}

}  // namespace

void installPrefabSpawner() {
  scriptClass("PrefabSpawner", "GameNode")
      .method<GameNode>("onLevelInitialized", onLevelInitialized);
}

}  // namespace lo
