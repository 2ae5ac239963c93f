// The scenes: the splash and the loading transition, and the way through a level.
#pragma once

namespace lo {

void registerScenes();

}  // namespace lo
