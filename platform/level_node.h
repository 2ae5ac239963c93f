// Walks and builds over the level's node tree: the pre-order walk the fan-outs use, the
// obsolete test, find by name, and the engine's `newChild` (a node built from a declaration).
#pragma once

#include <functional>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/node.h"

namespace lo {

// `dynamic_cast<T*>` answered once per dynamic type: the walks of every frame ask it of every
// node, and a failing dynamic_cast compares type names. The engine's types derive from `Table`
// without virtual bases, so the pointer is the static cast's.
template <class T, class From>
T* nodeCast(From* p) {
  if (!p) return nullptr;
  // A few dozen types at most: a flat list beats hashing.
  static std::vector<std::pair<const std::type_info*, bool>> known;
  const std::type_info* type = &typeid(*p);
  for (const auto& [t, is] : known)
    if (t == type) return is ? static_cast<T*>(p) : nullptr;
  bool is = dynamic_cast<T*>(p) != nullptr;
  known.emplace_back(type, is);
  return is ? static_cast<T*>(p) : nullptr;
}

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
