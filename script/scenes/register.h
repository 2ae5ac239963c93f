// The scenes: the splash and the loading transition.
#pragma once

namespace lo {

void registerScenes();

}  // namespace lo
