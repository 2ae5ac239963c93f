// The descriptor tables of a scene: `animationsDesc` filled from the scene's descriptor file, the
// level's gameplay_animations and the macro animations, then the list `animationsList`.
#pragma once

#include <string>

namespace lo {

inline constexpr const char* kMacroAnimationsPath = "animations/macro_animations";

// Empties animationsDesc, loads the scene file (when given), the level folder's
// gameplay_animations (when the folder is given and the file exists) and the macros into it, and
// builds animationsList.
void loadSceneAnimations(const std::string& sceneFile, const std::string& levelFolder);
// A content file exists under the path.
bool descriptorFileExists(const std::string& path);
// Runs one descriptor file into animationsDesc; false when it is missing or does not load.
bool loadDescriptorFile(const std::string& path);
// animationsList: the descriptors of animationsDesc in key order.
void buildAnimationsList();

}  // namespace lo
