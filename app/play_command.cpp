// lorisa play LEVEL --autoplay: the level visited from the world map by the scripted player,
// through the one input path: its node, the popup's Play, the level's scenes with the shift,
// the results and back to the map. Prints the scene flow with the times, then the result.
#include <iostream>

#include "app/commands.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "script/autoplay/level_round_trip.h"
#include "script/game.h"
#include "script/level/level_registry.h"
#include "script/level/playback.h"

namespace lo::app {

int playCommand(const Options& o, const Arguments& args) {
  std::string level;
  bool autoplay = false, ok = true;
  RoundTripHooks hooks;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--autoplay")
      autoplay = true;
    else if (a == "--answer")
      ok = ok && i + 1 < args.size() && addBalloonAnswer(hooks.answers, args[++i]);
    else if (level.empty() && a.rfind("--", 0) != 0)
      level = a;
    else
      ok = false;
  }
  if (!ok || level.empty() || !autoplay || parseLevelName(level).chapter == 0) {
    std::cerr << "usage: lorisa play CHAPTER-LEVEL[b] --autoplay [--seed N] "
                 "[--answer DIALOG=yes|no]...\n";
    return 2;
  }
  rt().quiet = o.quiet;
  bootGame(o.seed);
  rt().quiet = o.quiet;
  scenes().switchTo("map");
  mainLoop().runFor(160);
  std::string node = level;
  if (node.back() == 'b') node.back() = 'B';
  RoundTrip trip = playFromMap(node, 3600000, hooks);
  for (const std::string& line : scenes().flow) std::cout << line << "\n";
  if (trip.backOnMap) return 0;
  std::cerr << trip.error << "\n";
  return 1;
}

}  // namespace lo::app
