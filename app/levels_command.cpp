/*
 * Prints the level registry, one row per key and then the count, or hands over to
 * levelScenesCommand when --scenes is the sole argument.
 */
#include <iostream>

#include "app/commands.h"
#include "engine/runtime.h"
#include "script/game.h"
#include "script/level/level_registry.h"

namespace lo::app {

// One line a level: chapter, level, bonus, kind, gameplay scene and its location.
int levelsCommand(const Options& o, const Arguments& args) {
  if (args.size() == 1 && args[0] == "--scenes") return levelScenesCommand(o);
  rt().quiet = o.quiet;
  bootGame(o.seed);
  std::vector<LevelKey> keys = registeredLevels();
  for (const LevelKey& k : keys) {
    Value spec = levelSpec(k);
    // The order decides when a spec sets both flags: endless wins over challenge, and a level with
    // neither is a story level.
    const char* kind = spec["endless"].truthy()     ? "endless"
                       : spec["challenge"].truthy() ? "challenge"
                                                    : "story";
    std::string scene = gameplaySceneOf(spec);
    std::cout << k.chapter << " " << k.level << " " << k.bonus << " " << kind << " " << scene << " "
              << locationOfScene(spec, scene) << "\n";
  }
  std::cout << keys.size() << " levels\n";
  return 0;
}

}  // namespace lo::app
