#include "platform/level_node.h"

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "platform/node_builder.h"

namespace lo {

namespace {

bool walkNode(GameNode* node, const std::function<bool(Table*)>& visit) {
  Ref<GameNode> keep(node);
  if (visit(node)) return true;
  if (node->children().empty()) return false;
  std::vector<Ref<GameNode>> kids = node->children();
  for (const auto& c : kids)
    if (walkNode(c.get(), visit)) return true;
  return false;
}

}  // namespace

bool walkTree(Table* root, const std::function<bool(Table*)>& visit) {
  if (!root) return false;
  if (auto* n = nodeCast<GameNode>(root)) return walkNode(n, visit);
  Ref<Table> keep(root);
  return visit(root);
}

bool isObsolete(const Table* node) {
  if (auto* n = nodeCast<const GameNode>(node)) return n->obsolete || n->deleted;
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
  ClassDef(getClass("GameNode")).method("newChild", [](Args a) -> Values {
    GameNode* self = asNode(arg(a, 0));
    Table* decl = arg(a, 1).asTable();
    if (!self || !decl) return {};
    Ref<GameNode> node = newChildFrom(*self, decl, "");
    return {node ? Value(node) : Value()};
  });
}

}  // namespace lo
