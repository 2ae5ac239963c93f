/*
 * Measures node trees by mapping corners into a common space and growing a box around them.
 * addTree walks down from the root, gathers each subtree in a box of its own, cuts that to the
 * node's clip and merges it into the caller's box. centreDialog uses the result to place a dialog.
 */
#include "platform/core/drawn_box.h"

#include <algorithm>

#include "platform/core/screen.h"

namespace lo {

// The first point added to an empty box sets all four edges, since the starting limits are
// inverted.
void DrawnBox::add(double px, double py) {
  left = std::min(left, px);
  right = std::max(right, px);
  top = std::min(top, py);
  bottom = std::max(bottom, py);
}

DrawnBox ownBox(const GameNode& n, const GameNode* space) {
  DrawnBox b;
  if (n.width <= 0 || n.height <= 0) return b;
  double fx, fy;
  anchorFractions(n.anchor, fx, fy);
  // Corners are measured from the anchor: with fx 0.5 and width 100 they lie at -50 and 50. All
  // four are mapped, as a rotation can make any of them the outermost.
  for (double cx : {-fx, 1 - fx})
    for (double cy : {-fy, 1 - fy}) {
      double px = cx * n.width, py = cy * n.height;
      n.toGlobal(px, py);
      if (space) space->toLocal(px, py);
      b.add(px, py);
    }
  return b;
}

namespace {

// Sizes in the root's space: the root at its own scale of 1, as a dialog settles.
bool coversScreen(const DrawnBox& s) {
  return !s.empty() && s.right - s.left >= screen().unitWidth - 0.5 &&
         s.bottom - s.top >= screen().unitHeight - 0.5;
}

// The node's clip rectangle in the coordinates of `space`.
DrawnBox clipBox(const GameNode& n, const GameNode& space) {
  const auto& c = *n.clipRect;
  DrawnBox b;
  for (double cx : {c.x, c.x + c.width})
    for (double cy : {c.y, c.y + c.height}) {
      double px = cx, py = cy;
      n.toGlobal(px, py);
      space.toLocal(px, py);
      b.add(px, py);
    }
  return b;
}

void addTree(const GameNode& n, const GameNode& root, bool shownOnly, bool leaveOutScreens,
             DrawnBox& out) {
  if (n.deleted || (shownOnly && !n.visible)) return;
  DrawnBox here;
  DrawnBox b = ownBox(n, &root);
  // Leaving out a full-screen node drops its own box only; its children are still measured.
  if (!b.empty() && !(leaveOutScreens && coversScreen(b))) {
    here.add(b.left, b.top);
    here.add(b.right, b.bottom);
  }
  for (const auto& c : n.children()) addTree(*c, root, shownOnly, leaveOutScreens, here);
  // Merging an empty box would stretch the caller's box to the 1e300 limits.
  if (here.empty()) return;
  // What a clip rectangle hides is not drawn.
  if (n.clipRect) {
    DrawnBox clip = clipBox(n, root);
    // The overlap of both boxes: 0..200 clipped by 50..120 leaves 50..120, while 0..40 gives left
    // 50 and right 40, which counts as empty.
    here = {std::max(here.left, clip.left), std::max(here.top, clip.top),
            std::min(here.right, clip.right), std::min(here.bottom, clip.bottom)};
    if (here.empty()) return;
  }
  out.add(here.left, here.top);
  out.add(here.right, here.bottom);
}

}  // namespace

DrawnBox treeBox(const GameNode& root, bool shownOnly, bool leaveOutScreens) {
  DrawnBox out;
  addTree(root, root, shownOnly, leaveOutScreens, out);
  return out;
}

void centreDialog(GameNode& d) {
  double w = screen().unitWidth, h = screen().unitHeight;
  DrawnBox b = treeBox(d, true, true);
  // The box is in the dialog's own coordinates: on a screen 800 wide, a box of 100..300 gives x =
  // 400 - 200 = 200.
  d.x = w / 2 - (b.empty() ? 0 : (b.left + b.right) / 2);
  d.y = h / 2 - (b.empty() ? 0 : (b.top + b.bottom) / 2);
}

}  // namespace lo
