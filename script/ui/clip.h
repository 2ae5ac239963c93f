// The widgets' clipping of a part to a rectangle of its parent's space.
#pragma once

#include "engine/class_registry.h"
#include "platform/node.h"

namespace lo {

inline void setClip(GameNode& node, double x, double y, double w, double h) {
  invoke(Value(&node), "setClipRect", x, y, w, h);
}

inline void clearClip(GameNode& node) {
  invoke(Value(&node), "removeClipRect");
}

}  // namespace lo
