/*
 * Turns the live node tree into indented text by a depth-first walk: a node that passes the
 * visibility test writes one line, then its children follow one level deeper. Optional parts
 * appear only when they differ from their default, so an ordinary node keeps a short line.
 * Everything is read at the moment of the call and nothing is kept between calls.
 */
#include "platform/core/scene_dump.h"

#include "engine/keys.h"
#include "platform/core/dialog.h"
#include "platform/core/keys.h"
#include "platform/core/scene.h"
#include "platform/core/widgets.h"

namespace lo {

namespace {

// A particle effect's emitter and whether it plays; the fields a game class names in its
// `dumpFields` list (a bar's progress, a toggle's state, ...).
std::string widgetState(const GameNode& n) {
  std::string out;
  if (auto* p = dynamic_cast<const ParticleEffect*>(&n))
    out += " effect=" + p->library + "/" + p->emitter +
           (p->playing    ? " playing"
            : p->finished ? " finished"
                          : " stopped");
  Table* fields = n.get(K::dumpFields).asTable();
  // Script lists count from 1. The null test in the condition skips the loop for a node without
  // such a list.
  for (size_t i = 1; fields && i <= fields->length(); ++i) {
    Value key = fields->rawget(Value(double(i)));
    Value v = n.get(key);
    if (!v.isNil() && !v.isTable()) out += " " + toText(key) + "=" + toText(v);
  }
  return out;
}

bool shown(const GameNode& n) {
  if (n.deleted || !n.visible) return false;
  // A dialog can be in the tree before or after it is shown, so its own flag counts besides
  // `visible`.
  auto* d = dynamic_cast<const Dialog*>(&n);
  return !d || d->shown;
}

std::string className(const GameNode& n) {
  Table* cls = classOf(&n);
  return cls ? cls->rawget(K::className).str() : "?";
}

void dump(const GameNode& n, int depth, std::string& out) {
  // Returning here drops the whole subtree, so a visible child of a hidden node is not written
  // either.
  if (!shown(n)) return;
  out += std::string(size_t(depth) * 2, ' ') + (n.name.empty() ? "-" : n.name) + " " +
         className(n) + " " + numberText(n.x) + "," + numberText(n.y);
  if (n.alpha != 1) out += " alpha=" + numberText(n.alpha);
  if (!n.image.empty()) out += " image=" + n.image;
  if (n.frame != 0) out += " frame=" + std::to_string(n.frame);
  if (!n.textId.empty()) out += " textId=" + n.textId;
  if (const auto& c = n.clipRect)
    out += " clip=" + numberText(c->x) + "," + numberText(c->y) + "," + numberText(c->width) + "," +
           numberText(c->height);
  // A missing holder, or one that is not a node, casts to null and adds no lock part.
  if (auto* holder = dynamic_cast<const GameNode*>(n.rawget(K::beingWorkedOnBy).asTable()))
    out += " lock=" + (holder->name.empty() ? std::string("-") : holder->name);
  out += widgetState(n);
  out += "\n";
  for (const auto& c : n.children()) dump(*c, depth + 1, out);
}

}  // namespace

std::string dumpNodeTree(const GameNode& node) {
  std::string out;
  dump(node, 0, out);
  return out;
}

std::string dumpScene() {
  std::string out;
  if (Scene* s = scenes().current()) out += dumpNodeTree(*s);
  if (GameNode* t = scenes().transition()) out += dumpNodeTree(*t);
  return out;
}

}  // namespace lo
