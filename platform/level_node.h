// Walks and builds over the level's node tree: the pre-order walk the fan-outs use, the
// obsolete test, find by name, and the engine's `newChild` (a node built from a declaration).
#pragma once

#include <functional>
#include <string_view>

#include "engine/fast_cast.h"
#include "platform/node.h"

namespace lo {

// Pre-order walk of root and everything under it; stops at the first visit answering true.
// Children are read after their parent's visit, so a visit may change the tree.
bool walkTree(Table* root, const std::function<bool(Table*)>& visit);
// Marked obsolete or deleted.
bool isObsolete(const Table* node);
// The first node under root (root included) whose name is name.
Table* findNodeByName(Table* root, std::string_view name);
// Builds a node from a declaration and adds it under parent; nullptr when it cannot be built.
Ref<GameNode> newChildFrom(GameNode& parent, Table* decl, std::string_view defaultClass);
// Files `newChild` on GameNode.
void installLevelNodeOperations();

}  // namespace lo
