/*
 * Installs the level runtime's classes and services by calling one install function after another.
 * It keeps no state of its own; the sequence of the calls is all it decides.
 */
#include "platform/level/register.h"

#include "platform/core/audio.h"
#include "platform/level/balloon_dialog.h"
#include "platform/level/character.h"
#include "platform/level/customer.h"
#include "platform/level/event.h"
#include "platform/level/event_bar.h"
#include "platform/level/ingredient_button.h"
#include "platform/level/level.h"
#include "platform/level/level_done_dialog.h"
#include "platform/level/level_effects.h"
#include "platform/level/level_services.h"
#include "platform/level/level_story.h"
#include "platform/level/object.h"
#include "platform/level/order_balloon.h"
#include "platform/level/station.h"
#include "platform/level/tray.h"
#include "platform/level/work_task.h"

namespace lo {

void registerEngineLevel() {
  // Object goes first because later classes name it as their base: installStationClasses()
  // declares Station and Chair with the base "Object". A new class belongs after the install call
  // of the class it derives from.
  installObjectClass();
  installIngredientButtonClass();
  installBalloonClasses();
  installOrderBalloon();
  installCharacterClasses();
  installStationClasses();
  installCustomerClasses();
  installTrayClass();
  installWorkTask();
  installLevelServices();
  installEventClass();
  installLevelClass();
  installLevelDoneDialogClass();
  installLevelAudio();
  installLevelStory();
  installEventBar();
  installLevelEffects();
}

}  // namespace lo
