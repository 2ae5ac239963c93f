#include "script/tasks/register.h"

#include "script/tasks/message_tasks.h"
#include "script/tasks/screen_tasks.h"
#include "script/tasks/sound_tasks.h"
#include "script/tasks/character_tasks.h"
#include "script/tasks/effect_tasks.h"
#include "script/tasks/prop_tasks.h"
#include "script/tasks/story_tasks.h"

namespace lo {

void installTaskFamilies() {
  installStoryTasks();
  installMessageTasks();
  installScreenTasks();
  installSoundTasks();
  installCharacterTasks();
  installEffectTasks();
  installPropTasks();
}

}  // namespace lo
