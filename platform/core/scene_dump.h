// A text dump of what a player would see: every visible node of the current scene (and of a
// running transition), one line each, indented by depth, with its name, class, position, image,
// frame and text id.
#pragma once

#include <string>

#include "platform/core/node.h"

namespace lo {

// The visible tree under node.
std::string dumpNodeTree(const GameNode& node);
// The current scene and the transition above it; "" without a scene.
std::string dumpScene();

}  // namespace lo
