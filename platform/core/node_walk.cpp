/*
 * Walks a node tree in pre-order with an explicit stack and finds nodes by name on top of that
 * walk. The stack holds references, so nodes still waiting stay alive whatever a visit does to the
 * tree. Building a child is left to buildNode; newChildFrom just attaches the result.
 */
#include "platform/core/node_walk.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "platform/core/node_builder.h"

namespace lo {

bool walkTree(Table* root, const std::function<bool(Table*)>& visit) {
  if (!root) return false;
  auto* top = fastCast<GameNode>(root);
  if (!top) {
    // A table that is no node has no children to follow: it gets one visit and is held alive
    // during it.
    Ref<Table> keep(root);
    return visit(root);
  }
  // One stack for the whole walk: each node's children are taken right after its visit, last
  // first, so that they come off in order.
  std::vector<Ref<GameNode>> open;
  open.reserve(32);
  open.emplace_back(top);
  while (!open.empty()) {
    Ref<GameNode> n = std::move(open.back());
    open.pop_back();
    // A child added during this visit is still walked, and so is a node already on the stack that
    // the visit detaches.
    if (visit(n.get())) return true;
    const auto& kids = n->children();
    for (size_t i = kids.size(); i-- > 0;) open.push_back(kids[i]);
  }
  return false;
}

bool isObsolete(const Table* node) {
  if (auto* n = fastCast<const GameNode>(node)) return n->obsolete || n->deleted;
  return node && (node->get(Value("obsolete")).truthy() || node->get(K::__deleted).truthy());
}

Table* findNodeByName(Table* root, std::string_view name) {
  Table* found = nullptr;
  Value want(name);
  walkTree(root, [&](Table* t) {
    if (t->get(K::name) != want) return false;
    found = t;
    return true;
  });
  return found;
}

Ref<GameNode> newChildFrom(GameNode& parent, Table* decl, std::string_view defaultClass) {
  Ref<GameNode> node = buildNode(decl, defaultClass);
  if (node) parent.addChild(node);
  return node;
}

void installNodeWalkOperations() {
  ClassDef(getClass("GameNode")).method<GameNode>("newChild", [](GameNode& self, Args a) -> Values {
    Table* decl = arg(a, 0).asTable();
    if (!decl) return {};
    Ref<GameNode> node = newChildFrom(self, decl, "");
    return {node ? Value(node) : Value()};
  });
}

}  // namespace lo
