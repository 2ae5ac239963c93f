// Walks and builds over the node tree: the pre-order walk the fan-outs use, the
// obsolete test, find by name, and the engine's `newChild` (a node built from a declaration).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/fast_cast.h"
#include "platform/core/node.h"

namespace lo {

// Pre-order walk of root and everything under it; stops at the first visit answering true.
// Children are read after their parent's visit, so a visit may change the tree.
bool walkTree(Table* root, const std::function<bool(Table*)>& visit);
// Every node of type T under root (root included) in the order of walkTree, obsolete ones too.
// The list is kept until the tree next changes, so a frame's fan-outs share one walk (a few
// roots at a time). It holds no references: take them before running anything that may change
// the tree.
template <class T>
const std::vector<T*>& nodesUnder(GameNode* root) {
  struct Cache {
    GameNode* root = nullptr;
    uint64_t version = 0;
    std::vector<T*> nodes;
  };
  static std::array<Cache, 4> caches;
  static size_t reused = 0;
  Cache* cache = nullptr;
  for (Cache& c : caches)
    if (c.root == root) cache = &c;
  if (cache && cache->version == GameNode::treeVersion()) return cache->nodes;
  if (!cache) {
    cache = &caches[reused];
    reused = (reused + 1) % caches.size();
  }
  cache->root = root;
  cache->version = GameNode::treeVersion();
  cache->nodes.clear();
  std::vector<GameNode*> open;
  if (root) open.push_back(root);
  while (!open.empty()) {
    GameNode* n = open.back();
    open.pop_back();
    if (T* t = fastCast<T>(n)) cache->nodes.push_back(t);
    const auto& kids = n->children();
    for (size_t i = kids.size(); i-- > 0;) open.push_back(kids[i].get());
  }
  return cache->nodes;
}
// Marked obsolete or deleted.
bool isObsolete(const Table* node);
inline bool isObsolete(const GameNode* node) {
  return node->obsolete || node->deleted;
}
// The first node under root (root included) whose name is name.
Table* findNodeByName(Table* root, std::string_view name);
// Builds a node from a declaration and adds it under parent; nullptr when it cannot be built.
Ref<GameNode> newChildFrom(GameNode& parent, Table* decl, std::string_view defaultClass);
// Files `newChild` on GameNode.
void installNodeWalkOperations();

}  // namespace lo
