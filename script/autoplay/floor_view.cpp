/*
 * Answers the scripted players' questions about the floor while walking the node tree as little as
 * possible. FloorView fills each optional on first request, and the shown nodes, askers and
 * sources are all filtered from the one list that nodes() builds. Props take another path, through
 * FloorKinds, which outlives the view and rebuilds its list only when the root, the tree version
 * or the class epoch differs.
 */
#include "script/autoplay/floor_view.h"

#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/node_walk.h"
#include "platform/level/level.h"

namespace lo {

namespace {

const Value kOrderBalloon{"orderBalloon"}, kGroup{"group"}, kOrderTask{"orderTask"},
    kOrderTaskOwner{"orderTaskOwner"}, kAttentionBarTask{"attentionBarTask"},
    kIsOrderFinished{"isOrderFinished"}, kIngredientName{"ingredientName"};

}  // namespace

// One hidden ancestor hides the node, and null counts as not shown. Deletion is not looked at
// here.
bool isShown(const GameNode* node) {
  for (const GameNode* n = node; n; n = n->parent())
    if (!n->visible) return false;
  return node != nullptr;
}

bool isShown(const Value& node) {
  return isShown(fastCast<GameNode>(node.asTable()));
}

bool heroIdle() {
  Value tasks = first(invoke(global("taskSystem"), "getTasksFor", global("hero")));
  // No task table at all also means idle.
  return !tasks.isTable() || tasks.asTable()->length() == 0;
}

void FloorKinds::forgetOldClasses() {
  if (classes_ == Table::classEpoch()) return;
  byClass_.clear();
  classes_ = Table::classEpoch();
  // Clearing the root makes of() walk again even if the tree itself has not changed, since the
  // kinds in props_ came from the old classes.
  root_ = nullptr;
}

unsigned FloorKinds::kindsOf(Table* object) {
  forgetOldClasses();
  if (object->classInfo()) return 0;  // a class table derives from nothing
  Table* cls = classOf(object);
  // The entry starts at 0 and stays, so a class that is no prop is also tested against the names
  // only once.
  auto [it, added] = byClass_.try_emplace(cls, 0);
  if (added) {
    static const std::pair<const char*, FloorKind> kNames[] = {
        {"PoseModel", kPoseModelKind},
        {"Parrot", kParrotKind},
        {"Restocker", kRestockerKind},
        {"VendingMachine", kVendingMachineKind},
        {"HiddenObjectAchievement", kHiddenObjectKind},
        {"StockingProxy", kStockingProxyKind}};
    for (auto [name, kind] : kNames)
      if (classDerivesFrom(cls, name)) it->second |= kind;
  }
  return it->second;
}

const std::vector<std::pair<GameNode*, unsigned>>& FloorKinds::of(GameNode* root) {
  // This must come before the comparison below, because it may reset root_.
  forgetOldClasses();
  if (root_ == root && tree_ == GameNode::treeVersion()) return props_;
  root_ = root;
  tree_ = GameNode::treeVersion();
  props_.clear();
  for (GameNode* n : nodesUnder<GameNode>(root))
    if (unsigned kinds = kindsOf(n)) props_.emplace_back(n, kinds);
  return props_;
}

bool FloorView::heroIdle() {
  // The optional tells "not asked" from "asked, and busy", so a false answer is kept as well. The
  // lo:: prefix reaches the free function; without it the method would call itself.
  if (!heroIdle_) heroIdle_ = lo::heroIdle();
  return *heroIdle_;
}

const std::vector<Value>& FloorView::nodes() {
  if (!nodes_) {
    nodes_.emplace();
    for (GameNode* n : nodesUnder<GameNode>(level_->gameLayer.get()))
      if (!isObsolete(n)) nodes_->emplace_back(n);
  }
  return *nodes_;
}

const std::vector<Value>& FloorView::shownNodes() {
  if (!shown_) {
    shown_.emplace();
    for (const Value& v : nodes())
      if (isShown(v)) shown_->push_back(v);
  }
  return *shown_;
}

std::vector<Value> FloorView::props(unsigned kinds) {
  std::vector<Value> out;
  // Obsolete nodes are dropped at each call, not when the list is built, because that list is kept
  // across frames. One shared bit is enough: a request for 1 | 2 = 3 takes a node whose kinds are
  // 2.
  for (auto [node, has] : kinds_->of(level_->gameLayer.get()))
    if ((has & kinds) && !isObsolete(node)) out.emplace_back(node);
  return out;
}

const std::vector<FloorView::Asker>& FloorView::askers() {
  if (!askers_) {
    askers_.emplace();
    for (const Value& v : nodes()) {
      // The balloon alone is not enough: the customer's group must hold an order task too.
      bool waiting = v[kOrderBalloon].isTable() && v[kGroup][kOrderTask].isTable();
      Value task = v[kOrderTaskOwner];
      // A finished order task no longer asks, but an attention bar on the same node still does.
      bool asks =
          (task.isTable() && !task[kIsOrderFinished].truthy()) || v[kAttentionBarTask].isTable();
      if (waiting || asks) askers_->push_back({v, waiting, asks, isShown(v)});
    }
  }
  return *askers_;
}

bool FloorView::somethingWaits(bool shownOnly) {
  // A waiting customer counts even when hidden; shownOnly narrows only those that ask.
  for (const Asker& a : askers())
    if (a.waiting || (a.asks && (a.shown || !shownOnly))) return true;
  return false;
}

const std::vector<Value>& FloorView::sources() {
  if (!sources_) {
    sources_.emplace();
    for (const Value& v : nodes())
      if (v[kIngredientName].isString()) sources_->push_back(v);
  }
  return *sources_;
}

}  // namespace lo
