/*
 * Returns the engine to a fresh state and then registers its parts. The resets must all come
 * first, since a runtime or main loop reset after registration would lose what had been installed
 * there.
 */
#include "platform/platform.h"

#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/main_loop.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/level/register.h"
#include "platform/profile/register.h"
#include "platform/profile/save_store.h"
#include "platform/services/register.h"
#include "platform/tasks/register.h"

namespace lo {

void bootPlatform(uint64_t seed) {
  scenes().reset();
  mainLoop().reset();
  resetRuntime(seed);
  callLog().clear();
  saveStore().reset();
  registerEngineCore();
  registerEngineServices();
  registerEngineTasks();
  registerEngineProfile();
  registerEngineLevel();
}

}  // namespace lo
