#include "platform/level_node.h"

#include <algorithm>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"

namespace lo {

namespace {

const Value kObsolete{"obsolete"};
const Value kLocation{"location"};

Value point(double x, double y) { return Value(record({{K::x, x}, {K::y, y}})); }

}  // namespace

void LevelNode::addChild(const Ref<Table>& child) {
  if (!child) return;
  detachNode(child.get());
  children_.push_back(child);
  if (auto* n = dynamic_cast<LevelNode*>(child.get())) n->parent_ = this;
}

void LevelNode::removeChild(Table* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const Ref<Table>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  if (auto* n = dynamic_cast<LevelNode*>(child)) n->parent_ = nullptr;
  children_.erase(it);
}

void LevelNode::traceRefs(const std::function<void(Table*)>& visit) const {
  for (const auto& c : children_) visit(c.get());
}

void LevelNode::clearRefs() { children_.clear(); }

void detachNode(Table* node) {
  auto* n = dynamic_cast<LevelNode*>(node);
  if (n && n->parent_) n->parent_->removeChild(node);
}

bool walkTree(Table* root, const std::function<bool(Table*)>& visit) {
  if (!root) return false;
  Ref<Table> keep(root);
  if (visit(root)) return true;
  auto* n = dynamic_cast<LevelNode*>(root);
  if (!n) return false;
  std::vector<Ref<Table>> kids = n->children();  // a visit may change the tree
  for (const auto& c : kids)
    if (walkTree(c.get(), visit)) return true;
  return false;
}

bool isObsolete(const Table* node) {
  return node && (node->get(kObsolete).truthy() || node->rawget(K::__deleted).truthy());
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

Ref<Table> newChildFrom(LevelNode& parent, Table* decl, std::string_view defaultClass) {
  if (!decl) return {};
  Ref<Table> obj = createFromDeclaration(decl, defaultClass);
  if (obj) parent.addChild(obj);
  return obj;
}

void installLevelNodeClass() {
  nativeClass<LevelNode>("LevelNode")
      .method<LevelNode>("addChild",
                         [](LevelNode& self, Args a) -> Values {
                           Table* t = arg(a, 0).asTable();
                           if (!t) return {};
                           if (dynamic_cast<LevelNode*>(t) || classOf(t)) {
                             self.addChild(Ref<Table>(t));
                             return {arg(a, 0)};
                           }
                           return {Value(newChildFrom(self, t, "LevelNode"))};
                         })
      .method<LevelNode>("newChild",
                         [](LevelNode& self, Args a) -> Values {
                           return {Value(newChildFrom(self, arg(a, 0).asTable(), "LevelNode"))};
                         })
      .method<LevelNode>("remove",
                         [](LevelNode& self, Args) -> Values {
                           detachNode(&self);
                           self.rawset(K::__deleted, true);
                           return {};
                         })
      .method<LevelNode>("setObsolete",
                         [](LevelNode& self, Args a) -> Values {
                           self.set(kObsolete, arg(a, 0).isNil() ? Value(true) : arg(a, 0));
                           return {};
                         })
      .method<LevelNode>("toGlobal",
                         [](LevelNode& self, Args a) -> Values {
                           Value p = arg(a, 0);
                           double x = p[K::x].asNumber(), y = p[K::y].asNumber();
                           for (LevelNode* n = &self; n; n = n->parent()) {
                             x += n->get(K::x).asNumber();
                             y += n->get(K::y).asNumber();
                           }
                           return {point(x, y)};
                         })
      .property<LevelNode>(
          "location",
          [](LevelNode& self) { return point(self.get(K::x).asNumber(), self.get(K::y).asNumber()); },
          [](LevelNode& self, const Value& p) {
            self.rawset(K::x, p[K::x].asNumber());
            self.rawset(K::y, p[K::y].asNumber());
          });
}

}  // namespace lo
