#include <iostream>

#include "app/commands.h"
#include "engine/runtime.h"
#include "platform/main_loop.h"
#include "platform/scene.h"
#include "platform/scene_dump.h"
#include "script/game.h"

namespace lo::app {

namespace {

// The start-up flow ends on the map; an hour of loop time bounds a flow that never gets there.
constexpr double kLongestStartUp = 3600000;

}  // namespace

int playDefault(const Options& o, const Arguments& args) {
  bool dumpAtEnd = false;
  for (const std::string& a : args) {
    if (a == "--dump-scene") {
      dumpAtEnd = true;
    } else if (a == "--paced") {
      mainLoop().paced = true;
    } else {
      std::cerr << "unknown option: " << a << "\n";
      return 2;
    }
  }
  rt().quiet = o.quiet;
  bool paced = mainLoop().paced;
  bootGame(o.seed);
  rt().quiet = o.quiet;
  mainLoop().paced = paced;
  scenes().switchTo("splash");
  mainLoop().runFor(kLongestStartUp, [] {
    Scene* s = scenes().current();
    return s && s->sceneId == "map" && !scenes().changing();
  });
  for (const std::string& line : scenes().flow) std::cout << line << "\n";
  if (dumpAtEnd) std::cout << dumpScene();
  Scene* s = scenes().current();
  return s && s->sceneId == "map" ? 0 : 1;
}

}  // namespace lo::app
