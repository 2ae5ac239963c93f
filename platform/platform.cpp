#include "platform/platform.h"

#include "engine/runtime.h"
#include "platform/analytics.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/browser.h"
#include "platform/build_switches.h"
#include "platform/call_log.h"
#include "platform/dialog.h"
#include "platform/event_bar.h"
#include "platform/frame_clip.h"
#include "platform/game_services.h"
#include "platform/image_sizes.h"
#include "platform/input.h"
#include "platform/level.h"
#include "platform/level_effects.h"
#include "platform/level_story.h"
#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/paper_doll.h"
#include "platform/profiles.h"
#include "platform/save_store.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/script_services.h"
#include "platform/secondary_archive.h"
#include "platform/settings.h"
#include "platform/social.h"
#include "platform/task_system.h"
#include "platform/text.h"
#include "platform/widgets.h"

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
