// The widgets' clipping of a part to a rectangle: set, or taken off so that the whole part shows.
#pragma once

#include "platform/node.h"

namespace lo {

inline void setClip(GameNode& node, double x, double y, double w, double h) {
  node.clipRect = GameNode::ClipRect{x, y, w, h};
}

inline void clearClip(GameNode& node) {
  node.clipRect.reset();
}

}  // namespace lo
