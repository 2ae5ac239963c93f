/*
 * Installs the engine's services and classes by calling their installers in a fixed order.
 */
#include "platform/core/register.h"

#include "platform/core/animation.h"
#include "platform/core/audio.h"
#include "platform/core/dialog.h"
#include "platform/core/frame_clip.h"
#include "platform/core/image_sizes.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/node_walk.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/script_services.h"
#include "platform/core/text.h"
#include "platform/core/widgets.h"

namespace lo {

// installNodeClasses must precede installScenes, whose Scene class names GameNode as its parent,
// and installNodeWalkOperations, which looks GameNode up to add a method to it.
void registerEngineCore() {
  installScriptServices();
  installText();
  installNodeClasses();
  installWidgetClasses();
  installImageSizes();
  installDialogClasses();
  installScenes();
  installAnimation();
  installFrameClips();
  installAudio();
  installInput();
  installScreen();
  installNodeWalkOperations();
}

}  // namespace lo
