/*
 * Searches the node tree and adds to it; `findNodeByName` rests on `walkTree`, and the script's
 * `newChild` on `newChildFrom`.
 */
#include "platform/level_node.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "platform/node_builder.h"

namespace lo {

bool walkTree(Table* root, const std::function<bool(Table*)>& visit) {
  if (!root) return false;
  // Holds the node through its own visit, which may drop the last other reference to it.
  Ref<Table> keep(root);
  if (visit(root)) return true;
  auto* n = dynamic_cast<GameNode*>(root);
  if (!n) return false;
  // A copy of the list, so a visit can add or remove siblings without upsetting the loop; a child
  // removed meanwhile is still visited.
  std::vector<Ref<GameNode>> kids = n->children();
  for (const auto& c : kids)
    if (walkTree(c.get(), visit)) return true;
  return false;
}

bool isObsolete(const Table* node) {
  // Nodes answer from their native fields, other tables from their script keys; null is not
  // obsolete.
  if (auto* n = dynamic_cast<const GameNode*>(node)) return n->obsolete || n->deleted;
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

void installLevelNodeOperations() {
  ClassDef(getClass("GameNode")).method<GameNode>("newChild", [](GameNode& self, Args a) -> Values {
    Table* decl = arg(a, 0).asTable();
    if (!decl) return {};
    Ref<GameNode> node = newChildFrom(self, decl, "");
    return {node ? Value(node) : Value()};
  });
}

}  // namespace lo
