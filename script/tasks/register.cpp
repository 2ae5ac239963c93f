#include "script/tasks/register.h"

#include "script/tasks/message_tasks.h"
#include "script/tasks/screen_tasks.h"
#include "script/tasks/story_tasks.h"

namespace lo {

void installTaskFamilies() {
  installStoryTasks();
  installMessageTasks();
  installScreenTasks();
}

}  // namespace lo
