// The widgets' clipping of a part to a rectangle: set, or taken off so that the whole part shows.
#pragma once

#include "platform/core/node.h"

namespace lo {

inline void setClip(GameNode& node, double x, double y, double w, double h) {
  auto plain = [](double v) { return v == 0 ? 0.0 : v; };  // no negative zero
  node.clipRect = GameNode::ClipRect{plain(x), plain(y), plain(w), plain(h)};
}

inline void clearClip(GameNode& node) {
  node.clipRect.reset();
}

}  // namespace lo
