// What the players of the floor see of a level's game layer in one frame: each part is read once,
// when a player first asks for it, however many players ask. The live nodes (neither obsolete
// nor deleted) are taken in walk order; the props among them are known by their class, found
// again only when the tree or a class has changed since (`FloorKinds`, kept across frames). The
// view is made for one frame and read before anything changes the floor: it keeps what it read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/table.h"

namespace lo {

class GameNode;
class Level;

// What every player of the floor reads: the node and all its ancestors are visible; the heroine
// has no task.
bool isShown(const GameNode* node);
bool isShown(const Value& node);
bool heroIdle();

// The classes of the props the players look for; a node's kinds are a mask of them.
enum FloorKind : unsigned {
  kPoseModelKind = 1,
  kParrotKind = 2,
  kRestockerKind = 4,
  kVendingMachineKind = 8,
  kHiddenObjectKind = 16,
  kStockingProxyKind = 32,
};

// The nodes of the game layer that are props, with their kinds, in walk order: found again when
// the node tree or a class table has changed.
class FloorKinds {
 public:
  const std::vector<std::pair<GameNode*, unsigned>>& of(GameNode* root);
  // The kinds of any object, by its class.
  unsigned kindsOf(Table* object);

 private:
  // A class table has changed: what was found by class is found again.
  void forgetOldClasses();
  GameNode* root_ = nullptr;
  uint64_t tree_ = 0, classes_ = 0;
  std::vector<std::pair<GameNode*, unsigned>> props_;
  std::map<Table*, unsigned> byClass_;  // the kinds of each class seen, while classes_ holds
};

class FloorView {
 public:
  FloorView(Level& level, FloorKinds& kinds) : level_(&level), kinds_(&kinds) {}
  // heroIdle(), asked once.
  bool heroIdle();
  // The live nodes, in walk order; those of them that are shown.
  const std::vector<Value>& nodes();
  const std::vector<Value>& shownNodes();
  // The live nodes of any of the kinds, in walk order.
  std::vector<Value> props(unsigned kinds);
  // The kinds of the node's class.
  unsigned kindsOf(const Value& node) {
    return node.isTable() ? kinds_->kindsOf(node.asTable()) : 0;
  }
  // A live node that waits or asks: a customer waiting with an order balloon for an order task
  // (`waiting`), the owner of a running order task or of an attention bar (`asks`).
  struct Asker {
    Value node;
    bool waiting, asks, shown;
  };
  const std::vector<Asker>& askers();
  // A customer waits for an order, or one asks for something (with shownOnly, one shown).
  bool somethingWaits(bool shownOnly);
  // The live nodes that give a product (an `ingredientName`).
  const std::vector<Value>& sources();

 private:
  Level* level_;
  FloorKinds* kinds_;
  std::optional<bool> heroIdle_;
  std::optional<std::vector<Value>> nodes_, shown_, sources_;
  std::optional<std::vector<Asker>> askers_;
};

}  // namespace lo
