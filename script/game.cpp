/*
 * Brings the game up in one straight run: the platform starts first, then the parts of the game
 * layer are registered on it one after another.
 */
#include "script/game.h"

#include "platform/platform.h"
#include "script/characters/register.h"
#include "script/configuration.h"
#include "script/debug_printer.h"
#include "script/effects/register.h"
#include "script/events/register.h"
#include "script/level/register.h"
#include "script/metagame/register.h"
#include "script/minigames/register.h"
#include "script/node_glue.h"
#include "script/objects/register.h"
#include "script/scenes/register.h"
#include "script/sources/register.h"
#include "script/stations/register.h"
#include "script/tasks/register.h"
#include "script/ui/front_end/register.h"
#include "script/ui/register.h"

namespace lo {

void bootGame(uint64_t seed) {
  // The seed goes to the platform alone; none of the calls below receives it, so a part that needs
  // it has to get it from there.
  bootPlatform(seed);
  registerTasks();
  installNodeGlue();
  installDebugPrinter();
  installConfiguration();
  registerScenes();
  registerLevel();
  registerCharacters();
  registerEffects();
  registerStations();
  registerObjects();
  registerUi();
  registerFrontEnd();
  registerSources();
  registerMetagame();
  registerEvents();
  registerMinigames();
}

}  // namespace lo
