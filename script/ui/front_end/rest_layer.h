// The online back end's part in the stand-in: it builds its notices from their blueprints under
// a node, calls each one's setup() once and runs the status notice's animation every frame.
#pragma once

#include "platform/core/node.h"

namespace lo {

// The status notice and the failure notice (both hidden until shown), and the developer panel
// where the build declares one.
void buildRestLayerNotices(GameNode& parent);

}  // namespace lo
