// The tree that holds a level's objects: children in order, a parent, the walk the level's
// fan-outs use, and the few node operations the level needs (find by name, toGlobal, remove).
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/table.h"

namespace lo {

class LevelNode : public Table {
 public:
  void addChild(const Ref<Table>& child);
  void removeChild(Table* child);
  const std::vector<Ref<Table>>& children() const { return children_; }
  LevelNode* parent() const { return parent_; }
  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;

 private:
  friend void detachNode(Table* node);
  std::vector<Ref<Table>> children_;
  LevelNode* parent_ = nullptr;
};

// Pre-order walk of root and everything under it; stops at the first visit answering true.
bool walkTree(Table* root, const std::function<bool(Table*)>& visit);
// Marked obsolete or deleted.
bool isObsolete(const Table* node);
// The first node under root (root included) whose name is name.
Table* findNodeByName(Table* root, std::string_view name);
void detachNode(Table* node);
// Builds an object from a declaration and adds it under parent.
Ref<Table> newChildFrom(LevelNode& parent, Table* decl, std::string_view defaultClass);
// Files the node class and its operations (addChild, newChild, remove, toGlobal, location).
void installLevelNodeClass();

}  // namespace lo
