// The box a node tree covers where it is drawn: what `autoCenter` centres and what a button of no
// size of its own is hit over.
#pragma once

#include "platform/core/node.h"

namespace lo {

struct DrawnBox {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  bool empty() const { return right < left || bottom < top; }
  void add(double px, double py);
};

// The box of the node's own size, in the coordinates of `space` (the screen when null).
DrawnBox ownBox(const GameNode& n, const GameNode* space);
// The boxes of root and the nodes under it that have a size, in root's own coordinates; hidden
// nodes count unless `shownOnly`. With `leaveOutScreens`, a node at least as large as the screen
// both ways in root's space (a backdrop, a darkening sprite, a full-screen overlay) is left out.
DrawnBox treeBox(const GameNode& root, bool shownOnly, bool leaveOutScreens);
// Moves an `autoCenter` dialog so that its drawn box (shown nodes, full-screen ones left out) is
// centred on the screen at the dialog's own scale of 1; a dialog that draws nothing of a size has
// its origin centred.
void centreDialog(GameNode& d);

}  // namespace lo
