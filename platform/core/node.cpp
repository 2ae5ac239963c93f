/*
 * Implements the scene tree's nodes and gives scripts access to them. A parent holds its children
 * by Ref while a child has only a plain pointer back, so code that changes a child list must keep
 * both sides in step and count the change in treeVersion_. Placement works by walking the parent
 * chain: toGlobal climbs it, toLocal undoes it from the top, and hitTest builds on toLocal. The
 * second half registers fields and methods that mostly forward to these C++ members, and
 * installNodeClasses ties them to the script classes.
 */
#include "platform/core/node.h"

#include <cmath>
#include <numbers>

#include "engine/keys.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/drawn_box.h"
#include "platform/core/keys.h"
#include "platform/core/node_accessors.h"
#include "platform/core/node_builder.h"
#include "platform/core/text.h"
#include "platform/core/text_measure.h"

namespace lo {

namespace {

double radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

Values none() {
  return {};
}

}  // namespace

// Looks for the words anywhere in the string, so "TopLeft" gives 0, 0 and "bottom" gives 0.5, 1.
// An axis that is not named, or an anchor that is no string, stays at the middle.
void anchorFractions(const Value& anchor, double& fx, double& fy) {
  fx = fy = 0.5;
  if (!anchor.isString()) return;
  const std::string& a = anchor.str();
  auto has = [&](std::string_view w) { return a.find(w) != std::string::npos; };
  if (has("left") || has("Left")) fx = 0;
  if (has("right") || has("Right")) fx = 1;
  if (has("top") || has("Top")) fy = 0;
  if (has("bottom") || has("Bottom")) fy = 1;
}

Value pointValue(double px, double py) {
  return Value(record({{K::x, Value(px)}, {K::y, Value(py)}}));
}

// Reads a point given as {x = 10, y = 20}, as {10, 20} or as two numbers in a row. Both outputs
// are written on every path, so callers may pass unset variables. The result is true for any
// table, whatever it holds.
bool readPoint(Args a, size_t i, double& px, double& py) {
  const Value& first = arg(a, i);
  if (Table* t = first.asTable()) {
    Value vx = t->get(K::x), vy = t->get(K::y);
    // The array form is tried only when neither x nor y is a number; a table with just one of them
    // is still read by name.
    if (!vx.isNumber() && !vy.isNumber()) {
      vx = t->rawget(Value(1));
      vy = t->rawget(Value(2));
    }
    px = vx.asNumber();
    py = vy.asNumber();
    return true;
  }
  px = first.asNumber();
  py = arg(a, i + 1).asNumber();
  return first.isNumber();
}

GameNode::~GameNode() {
  ++treeVersion_;
  // Children may outlive the parent through other references, so their back pointers are cleared
  // before it goes.
  for (auto& c : children_) c->parent_ = nullptr;
}

void GameNode::addChild(Ref<GameNode> child) {
  if (!child || child.get() == this) return;
  // The child leaves its old parent first, so it never sits in two lists. Adding it again to the
  // same parent moves it to the end. The Ref parameter keeps it alive in between.
  if (child->parent_) child->parent_->detachChild(child.get());
  child->parent_ = this;
  children_.push_back(std::move(child));
  ++treeVersion_;
}

void GameNode::detachChild(GameNode* child) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() != child) continue;
    // Cleared before the erase, which may drop the last reference and destroy the child.
    child->parent_ = nullptr;
    children_.erase(children_.begin() + long(i));
    ++treeVersion_;
    return;
  }
}

// Checks all direct children before going deeper, so a direct child wins over a node of the same
// name inside an earlier sibling. Below that the search goes branch by branch, and the first match
// is returned.
GameNode* GameNode::findChild(std::string_view childName) const {
  for (const auto& c : children_)
    if (c->name == childName) return c.get();
  for (const auto& c : children_)
    if (GameNode* found = c->findChild(childName)) return found;
  return nullptr;
}

// Steps through the tree with parents before their children. For a root A with children B and D,
// where B holds C, repeated calls from A give B, C, D and then nullptr. The climb stops at root,
// so the walk does not run on into root's own siblings.
GameNode* GameNode::getNext(const GameNode* root) const {
  if (!children_.empty()) return children_.front().get();
  for (const GameNode* n = this; n && n != root; n = n->parent_) {
    const GameNode* p = n->parent_;
    if (!p) return nullptr;
    const auto& sib = p->children_;
    for (size_t i = 0; i + 1 < sib.size(); ++i)
      if (sib[i].get() == n) return sib[i + 1].get();
  }
  return nullptr;
}

// Flags the whole subtree but leaves it joined together.
void GameNode::markDeleted() {
  deleted = true;
  for (auto& c : children_) c->markDeleted();
}

void GameNode::remove() {
  // The parent's list may hold the last reference; without this one the node could be destroyed
  // before markDeleted runs on it.
  Ref<GameNode> keep(this);
  if (parent_) parent_->detachChild(this);
  markDeleted();
}

bool GameNode::shownInTree() const {
  for (const GameNode* n = this; n; n = n->parent_)
    if (!n->visible) return false;
  return true;
}

// At each level the point is scaled, then rotated, then moved by the node's position. With x 100,
// y 50, scaleX 2 and rotation 90, the local point (10, 0) scales to (20, 0), turns to (0, 20) and
// lands at (100, 70) in the parent.
void GameNode::toGlobal(double& px, double& py) const {
  for (const GameNode* n = this; n; n = n->parent_) {
    double sx = px * n->scaleX, sy = py * n->scaleY;
    double r = radians(n->rotation), c = std::cos(r), s = std::sin(r);
    px = n->x + sx * c - sy * s;
    py = n->y + sx * s + sy * c;
  }
}

// The inverse of toGlobal has to undo the outermost node first, but the links lead only upwards,
// so the chain is collected and then walked backwards.
void GameNode::toLocal(double& px, double& py) const {
  std::vector<const GameNode*> chain;
  for (const GameNode* n = this; n; n = n->parent_) chain.push_back(n);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameNode* n = *it;
    double dx = px - n->x, dy = py - n->y;
    double r = radians(-n->rotation), c = std::cos(r), s = std::sin(r);
    // A scale of 0 cannot be undone; dividing by 1 instead keeps the result finite.
    px = (dx * c - dy * s) / (n->scaleX != 0 ? n->scaleX : 1);
    py = (dx * s + dy * c) / (n->scaleY != 0 ? n->scaleY : 1);
  }
}

bool GameNode::hitTest(double gx, double gy) const {
  if (width <= 0 || height <= 0) {
    // A button of no size of its own is hit where its parts lie (a hidden highlight included).
    if (!dynamic_cast<const Button*>(this) || children_.empty()) return false;
    DrawnBox parts = treeBox(*this, false, false);
    toLocal(gx, gy);
    return !parts.empty() && gx >= parts.left && gx <= parts.right && gy >= parts.top &&
           gy <= parts.bottom;
  }
  toLocal(gx, gy);
  double fx, fy;
  anchorFractions(anchor, fx, fy);
  // The anchor is the local origin. A width of 100 spans -50 to 50 when centred and 0 to 100 when
  // anchored left, with both edges counted as hits.
  double left = -fx * width, top = -fy * height;
  return gx >= left && gx <= left + width && gy >= top && gy <= top + height;
}

// The text is looked up once, as the id is set; an empty id clears the text as well.
void GameNode::setTextId(const std::string& id) {
  textId = id;
  text = id.empty() ? std::string() : getText(id);
}

// Reports the tables this node refers to from its C++ members. The parent is left out because the
// node does not own it. A new member that holds a table belongs both here and in clearRefs.
void GameNode::traceRefs(const std::function<void(Table*)>& visit) const {
  for (const auto& c : children_) visit(c.get());
  if (Table* t = anchor.asTable()) visit(t);
  if (Table* t = pivot.asTable()) visit(t);
  if (animationBeingBuilt) visit(animationBeingBuilt.get());
}

// Lets go of everything traceRefs reports. The back pointers are cleared first, since a child may
// live on through another reference.
void GameNode::clearRefs() {
  ++treeVersion_;
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
  anchor = pivot = Value();
  animationBeingBuilt = Ref<Table>();
}

// Falls back to a plain GameNode when the name is unknown or is no class, and, after an assert
// message, when the class does not make a node. The retry ends there because GameNode itself makes
// one.
Ref<GameNode> makeNode(std::string_view className) {
  Table* cls = getClass(className);
  if (!cls || !cls->classInfo()) cls = getClass("GameNode");
  Ref<Table> obj = instantiate(cls);
  auto* node = dynamic_cast<GameNode*>(obj.get());
  if (!node) {
    qfAssert(false, "Class '" + std::string(className) + "' is no node class");
    return makeNode("GameNode");
  }
  return Ref<GameNode>(node);
}

namespace {

void registerFields(ClassDef& d) {
  numberField<GameNode>(d, "x", &GameNode::x);
  numberField<GameNode>(d, "y", &GameNode::y);
  numberField<GameNode>(d, "alpha", &GameNode::alpha);
  numberField<GameNode>(d, "scaleX", &GameNode::scaleX);
  numberField<GameNode>(d, "scaleY", &GameNode::scaleY);
  numberField<GameNode>(d, "rotation", &GameNode::rotation);
  numberField<GameNode>(d, "width", &GameNode::width);
  numberField<GameNode>(d, "height", &GameNode::height);
  numberField<GameNode>(d, "frame", &GameNode::frame);
  numberField<GameNode>(d, "tag", &GameNode::tag);
  flagField<GameNode>(d, "visible", &GameNode::visible);
  flagField<GameNode>(d, "clickable", &GameNode::clickable);
  flagField<GameNode>(d, "enabled", &GameNode::enabled);
  flagField<GameNode>(d, "obsolete", &GameNode::obsolete);
  flagField<GameNode>(d, "__deleted", &GameNode::deleted);
  textField<GameNode>(d, "name", &GameNode::name);
  textField<GameNode>(d, "image", &GameNode::image);
  textField<GameNode>(d, "text", &GameNode::text);
  // {x, y, width, height}, or nil for none.
  d.property<GameNode>(
      "clipRect",
      [](GameNode& n) {
        if (!n.clipRect) return Value();
        const auto& c = *n.clipRect;
        return Value(record(
            {{K::x, c.x}, {K::y, c.y}, {Value("width"), c.width}, {Value("height"), c.height}}));
      },
      [](GameNode& n, const Value& v) {
        // Anything but a table removes the clip; in a table, a side that is no number counts as 0.
        if (!v.isTable()) {
          n.clipRect.reset();
          return;
        }
        n.clipRect = GameNode::ClipRect{v[K::x].asNumber(0), v[K::y].asNumber(0),
                                        v["width"].asNumber(0), v["height"].asNumber(0)};
      });
  // An empty id reads as nil, and setting nil clears both the id and the text through setTextId.
  d.property<GameNode>(
      "textId", [](GameNode& n) { return n.textId == "" ? Value() : Value(n.textId); },
      [](GameNode& n, const Value& v) { n.setTextId(v.isNil() ? "" : toText(v)); });
  // Reads back scaleX alone, even when the axes differ. A number sets both axes; a table changes
  // only those it names, so {x = 2} on a node at 1, 1 gives 2, 1.
  d.property<GameNode>(
      "scale", [](GameNode& n) { return Value(n.scaleX); },
      [](GameNode& n, const Value& v) {
        if (v.isNumber()) n.scaleX = n.scaleY = v.asNumber();
        if (!v.isTable()) return;
        n.scaleX = v[K::x].asNumber(n.scaleX);
        n.scaleY = v[K::y].asNumber(n.scaleY);
      });
  d.property<GameNode>(
      "anchor", [](GameNode& n) { return n.anchor; },
      [](GameNode& n, const Value& v) { n.anchor = v; });
  d.property<GameNode>(
      "pivot", [](GameNode& n) { return n.pivot; },
      [](GameNode& n, const Value& v) { n.pivot = v; });
  // The getter builds a new table on each read, so changing its x does not move the node; the
  // point has to be assigned back.
  d.property<GameNode>(
      "location", [](GameNode& n) { return pointValue(n.x, n.y); },
      [](GameNode& n, const Value& v) {
        const Value a[] = {v};
        readPoint(Args(a, 1), 0, n.x, n.y);
      });
  d.readOnly<GameNode>("parent",
                       [](GameNode& n) { return Value(static_cast<Table*>(n.parent())); });
}

Value childValue(GameNode* n) {
  return n ? Value(static_cast<Table*>(n)) : Value();
}

void registerTreeOperations(ClassDef& d) {
  // Searches the whole subtree, just as findChild does, but reports a missing name where findChild
  // quietly gives nil.
  d.method<GameNode>("getChild", [](GameNode& n, Args a) -> Values {
    std::string wanted = toText(arg(a, 0));
    GameNode* c = n.findChild(wanted);
    if (!c) qfAssert(false, "Could not find child '" + wanted + "' of '" + n.name + "'");
    return one(childValue(c));
  });
  d.method<GameNode>("findChild", [](GameNode& n, Args a) -> Values {
    return one(childValue(n.findChild(toText(arg(a, 0)))));
  });
  d.method<GameNode>("addChild", [](GameNode& n, Args a) -> Values {
    // Takes a node, a blueprint table or the name of a declared blueprint. The node test comes
    // first because a node is a table too and would otherwise be built as a blueprint.
    Ref<GameNode> child(as<GameNode>(arg(a, 0)));
    if (!child && arg(a, 0).isTable()) child = buildNode(arg(a, 0).asTable());
    if (!child && arg(a, 0).isString()) {
      Table* blueprint = declaration("blueprints", arg(a, 0).str());
      if (!blueprint) qfAssert(false, "No blueprint declared as '" + arg(a, 0).str() + "'");
      child = buildNode(blueprint);
    }
    if (!child) return none();
    n.addChild(child);
    return one(Value(child));
  });
  d.method<GameNode>("removeChild", [](GameNode& n, Args a) {
    // A node that is not a direct child is ignored. Unlike detachChild, this also marks the child
    // and its subtree deleted, and addChild does not take that mark back.
    if (GameNode* c = as<GameNode>(arg(a, 0)); c && c->parent() == &n) c->remove();
  });
  d.method<GameNode>("getChildren", [](GameNode& n, Args) -> Values {
    // A new list on each call, so a script can remove children while it goes through it.
    auto out = Table::make();
    for (const auto& c : n.children()) out->push(Value(c));
    return one(Value(out));
  });
  d.method<GameNode>("getNumChildren", [](GameNode& n, Args) -> Values {
    return one(Value(double(n.children().size())));
  });
  d.method<GameNode>("getParent",
                     [](GameNode& n, Args) -> Values { return one(childValue(n.parent())); });
  d.method<GameNode>("getNext", [](GameNode& n, Args a) -> Values {
    return one(childValue(n.getNext(as<GameNode>(arg(a, 0)))));
  });
  d.method<&GameNode::remove>("remove");
  // No argument means true, but a nil that is passed in counts as false. This only sets the flag
  // and leaves the node in the tree.
  d.method<GameNode>("setObsolete",
                     [](GameNode& n, Args a) { n.obsolete = a.empty() || arg(a, 0).truthy(); });
  d.method<GameNode>("isObsolete", [](GameNode& n, Args) -> Values { return one(n.obsolete); });
  d.method("tick", [](Args) -> Values { return none(); });
}

void registerPlacement(ClassDef& d) {
  d.method<GameNode>("toGlobal", [](GameNode& n, Args a) -> Values {
    double px, py;
    readPoint(a, 0, px, py);
    n.toGlobal(px, py);
    return one(pointValue(px, py));
  });
  d.method<GameNode>("toLocal", [](GameNode& n, Args a) -> Values {
    double px, py;
    readPoint(a, 0, px, py);
    n.toLocal(px, py);
    return one(pointValue(px, py));
  });
  d.method<GameNode>("hitTest", [](GameNode& n, Args a) -> Values {
    double px, py;
    readPoint(a, 0, px, py);
    return one(n.hitTest(px, py));
  });
  d.method<GameNode>("setPosition", [](GameNode& n, Args a) { readPoint(a, 0, n.x, n.y); });
  d.method<GameNode>("getPosition",
                     [](GameNode& n, Args) -> Values { return one(pointValue(n.x, n.y)); });
  d.method<GameNode>("setVisible", [](GameNode& n, Args a) { n.visible = arg(a, 0).truthy(); });
  d.method<GameNode>("isVisible", [](GameNode& n, Args) -> Values { return one(n.visible); });
  d.method<GameNode>("setText", [](GameNode& n, Args a) { n.text = toText(arg(a, 0)); });
  d.method<&GameNode::setTextId>("setTextId");
  d.method<GameNode>("setImage", [](GameNode& n, Args a) { n.image = toText(arg(a, 0)); });
}

// A label's box is its measured text unless a size was given to it.
void registerLabelBox(ClassDef d) {
  // Goes through the script fields on every read, so a change of text, textSize or maxWidth shows
  // in the next width or height.
  auto measured = [](Label& n) {
    Value self(static_cast<Table*>(&n));
    return measureText(n.text, self[K::textSize].asNumber(kDefaultTextSize),
                       self[K::maxWidth].asNumber(0));
  };
  // The measured value is not stored: the C++ member stays 0, and code that reads it directly,
  // such as hitTest, sees no size. Setting 0 brings the measured width back.
  d.property<Label>(
      "width", [measured](Label& n) { return Value(n.width > 0 ? n.width : measured(n).width); },
      [](Label& n, const Value& v) {
        if (v.isNumber()) n.width = v.asNumber();
      });
  d.property<Label>(
      "height",
      [measured](Label& n) { return Value(n.height > 0 ? n.height : measured(n).height); },
      [](Label& n, const Value& v) {
        if (v.isNumber()) n.height = v.asNumber();
      });
}

}  // namespace

// Base classes come before the classes that name them, so Sprite precedes Button. Label's width
// and height are registered on its own class and take the place of GameNode's plain fields there.
void installNodeClasses() {
  ClassDef node = nativeClass<GameNode>("GameNode", "ScriptObject");
  node.field("skipKeys", Value(record({{Value("children"), Value(true)},
                                       {Value("components"), Value(true)},
                                       {Value("setup"), Value(true)},
                                       {Value("blueprint"), Value(true)}})));
  registerFields(node);
  registerTreeOperations(node);
  registerPlacement(node);
  nativeClass<Sprite>("Sprite", "GameNode");
  ClassDef label = nativeClass<Label>("Label", "GameNode");
  registerLabelBox(label);
  // setLayerColor(layer, colour): layer 0 the fill, 1 the outline, kept as `color0`, `color1`.
  label.method<Label>("setLayerColor", [](Label& l, Args a) {
    l.set(Value("color" + numberText(arg(a, 0).asNumber())), arg(a, 1));
  });
  nativeClass<Button>("Button", "Sprite");
}

}  // namespace lo
