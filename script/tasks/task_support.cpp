/*
 * Looks up the running level, the scene and the ScriptTask class afresh on each call and keeps no
 * state, so the story tasks follow a level or scene that is replaced. With neither present,
 * lookups give nil and adding a node does nothing.
 */
#include "script/tasks/task_support.h"

#include "engine/keys.h"
#include "engine/math_ops.h"
#include "engine/runtime.h"
#include "script/keys.h"

namespace lo {

// Goes to the class's `update` directly, so a task with an `update` of its own can still run the
// timer.
bool baseUpdate(Task& task, double dt) {
  Value base = Value(getClass("ScriptTask"))[K::update];
  Values r = base(Value(&task), Value(dt));
  return !r.empty() && r[0].truthy();
}

Value levelValue() {
  Value level = global("level");
  return level.isTable() ? level : Value();
}

bool waitsOn(const Task& task) {
  return !task.get(K::wait).isFalse();
}

double easeOf(const Value& ease, double t) {
  // A callable that answers no number leaves t unchanged.
  if (ease.isCallable()) return first(ease(Value(t))).asNumber(t);
  return easeNamed(ease.isString() ? std::string_view(ease.str()) : std::string_view(), t);
}

bool isBuilderField(const Value& key) {
  return key == K::animationID || key == K::debugInformation;
}

Value createSceneDialog(const char* id) {
  Value scene = global("scene");
  if (!scene.isTable()) return {};
  Value d = first(invoke(scene, "createDialog", Value(id)));
  return d.isTable() ? d : Value();
}

void addToLevelLayer(const Value& node, const char* layer) {
  Value level = levelValue();
  Value parent = level.isTable() ? level[Value(layer)] : global("scene");
  if (parent.isTable()) invoke(parent, "addChild", node);
}

bool isGone(const Value& node) {
  return !node.isTable() || node[K::__deleted].truthy();
}

ClassDef taskClass(const char* name) {
  return scriptClass(name, "ScriptTask");
}

}  // namespace lo
