/*
 * Finds the nodes of a level that have a hook and calls them from a finished list, so that a hook
 * which changes the tree cannot disturb the walk.
 */
#include "script/level/level_support.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "platform/core/node_walk.h"
#include "platform/core/script_services.h"

namespace lo {

std::vector<Value> nodesWithHook(const Value& level, const Value& hook) {
  std::vector<Value> out;
  Value layer = level["gameLayer"];
  walkTree(layer.asTable(), [&](Table* node) {
    if (Value(node) != level && !isObsolete(node) && node->get(hook).isCallable())
      out.emplace_back(node);
    // False lets the walk go on.
    return false;
  });
  return out;
}

void fanOut(const Value& level, const Value& hook) {
  for (const Value& node : nodesWithHook(level, hook)) protectedInvoke(node, hook);
}

}  // namespace lo
