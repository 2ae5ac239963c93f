#include "platform/platform.h"

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/audio.h"
#include "platform/core/call_log.h"
#include "platform/core/dialog.h"
#include "platform/core/frame_clip.h"
#include "platform/core/image_sizes.h"
#include "platform/core/input.h"
#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/script_services.h"
#include "platform/core/text.h"
#include "platform/core/widgets.h"
#include "platform/level/event_bar.h"
#include "platform/level/level.h"
#include "platform/level/level_effects.h"
#include "platform/level/level_story.h"
#include "platform/profile/paper_doll.h"
#include "platform/profile/profiles.h"
#include "platform/profile/save_store.h"
#include "platform/profile/settings.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/services/build_switches.h"
#include "platform/services/game_services.h"
#include "platform/services/secondary_archive.h"
#include "platform/services/social.h"
#include "platform/tasks/task_system.h"

namespace lo {

void bootPlatform(uint64_t seed) {
  scenes().reset();
  mainLoop().reset();
  resetRuntime(seed);
  callLog().clear();
  saveStore().reset();
  installBuildSwitches();
  installScriptServices();
  installText();
  installNodeClasses();
  installWidgetClasses();
  installPaperDoll();
  installImageSizes();
  installDialogClasses();
  installScenes();
  installAnimation();
  installFrameClips();
  installTaskSystem();
  installAudio();
  installInput();
  installScreen();
  installSettings();
  installProfiles();
  installAnalytics();
  installSocial();
  installGameServices();
  installSecondaryArchive();
  installBrowser();
  installLevelClasses();
  installLevelAudio();
  installLevelStory();
  installEventBar();
  installLevelEffects();
}

}  // namespace lo
