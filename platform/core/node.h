// The scene graph: GameNode and its basic kinds Sprite, Label and Button. Nodes keep their whole
// visible state in memory (position, anchor, alpha, scale, image, frame, text) so that tests can
// look at what a player would see; the state is reachable by name through the class accessors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/class_registry.h"

namespace lo {

class GameNode : public Table {
 public:
  // Typed state, each reachable by name ("x", "alpha", "image", ...).
  std::string name;
  double x = 0, y = 0;
  Value anchor;  // "center", "topLeft", ... or nil
  Value pivot;
  double alpha = 1, scaleX = 1, scaleY = 1, rotation = 0;
  double width = 0, height = 0;
  bool visible = true, clickable = false, enabled = true;
  bool obsolete = false, deleted = false;
  std::string image;
  int frame = 0;
  std::string textId, text;
  int tag = 0;
  // Only the part of the node inside this rectangle (in its own space) is drawn.
  struct ClipRect {
    double x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<ClipRect> clipRect;
  // The animation that beginAnimation opened and addSequentialAnimation fills.
  Ref<Table> animationBeingBuilt;

  GameNode* parent() const { return parent_; }
  const std::vector<Ref<GameNode>>& children() const { return children_; }
  // Changes whenever any node gains or loses a child or is destroyed, anywhere.
  static uint64_t treeVersion() { return treeVersion_; }

  void addChild(Ref<GameNode> child);
  // Takes the child out of the tree without marking it removed.
  void detachChild(GameNode* child);
  // First descendant of that name, depth first, or nullptr.
  GameNode* findChild(std::string_view childName) const;
  // The next node of a pre-order walk that stays inside root, or nullptr.
  GameNode* getNext(const GameNode* root) const;
  // Leaves the tree and marks itself and its descendants `__deleted`.
  void remove();
  // Visible in itself and through every ancestor.
  bool shownInTree() const;
  // Inside the node's box ("anchor" places the box; centred by default) at a screen point; a
  // button of no size is hit over the box of the nodes under it.
  bool hitTest(double gx, double gy) const;
  // Sets the text id and shows its text.
  void setTextId(const std::string& id);

  // Points between this node's space and the screen (rotation in degrees).
  void toGlobal(double& px, double& py) const;
  void toLocal(double& px, double& py) const;

  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;
  ~GameNode() override;

 private:
  void markDeleted();
  inline static uint64_t treeVersion_ = 0;
  GameNode* parent_ = nullptr;
  std::vector<Ref<GameNode>> children_;
};

class Sprite : public GameNode {};
class Label : public GameNode {};

class Button : public Sprite {
 public:
  Button() { clickable = true; }
};

// Where the anchor puts the node's point within its box: 0 left/top, 0.5 centre (no anchor),
// 1 right/bottom.
void anchorFractions(const Value& anchor, double& fx, double& fy);
// The node behind a value, or nullptr.
inline GameNode* asNode(const Value& v) {
  return as<GameNode>(v);
}
// A point table {x = px, y = py}.
Value pointValue(double px, double py);
// Reads (x, y) or ({x = .., y = ..}) from args starting at i.
bool readPoint(Args a, size_t i, double& px, double& py);

// A fresh node of the engine class (or a game class derived from one), without init.
Ref<GameNode> makeNode(std::string_view className);

// Files GameNode, Sprite, Label and Button with their accessors and operations.
void installNodeClasses();

}  // namespace lo
