// lorisa play LEVEL --autoplay | --input FILE: the level visited from the world map, through the
// one input path, by the scripted player (its node, the popup's Play, the level's scenes with the
// shift, the results and back to the map) or by the input file. Prints the scene flow with the
// times, then the result.
#include <iostream>

#include "app/commands.h"
#include "app/run_input.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "script/autoplay/level_round_trip.h"
#include "script/game.h"
#include "script/level/level_registry.h"
#include "script/level/playback.h"

namespace lo::app {

namespace {

constexpr double kLongestVisit = 3600000;

bool onMap() {
  Scene* s = scenes().current();
  return s && s->sceneId == "map" && !scenes().changing();
}

// Plays the input until it has all been given and the run is back on the map after a shift.
RoundTrip playInput() {
  RoundTrip out;
  bool shifted = false;
  mainLoop().runFor(kLongestVisit, [&] {
    Scene* s = scenes().current();
    shifted = shifted || (s && s->sceneId == "game");
    return shifted && !mainLoop().inputPending() && onMap();
  });
  out.backOnMap = shifted && onMap();
  out.endedAt = mainLoop().now();
  if (!out.backOnMap)
    out.error = shifted ? "the input did not bring the run back to the map"
                        : "the input did not start the level";
  return out;
}

}  // namespace

int playCommand(const Options& o, const Arguments& args) {
  std::string level;
  bool autoplay = false, bad = false;
  RoundTripHooks hooks;
  RunInput input;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (input.take(args, i, bad)) continue;
    if (a == "--autoplay")
      autoplay = true;
    else if (a == "--answer")
      bad = bad || i + 1 >= args.size() || !addBalloonAnswer(hooks.answers, args[++i]);
    else if (level.empty() && a.rfind("--", 0) != 0)
      level = a;
    else
      bad = true;
  }
  if (autoplay && input.hasInput()) std::cerr << kInputOrAutoplay << "\n";
  if (bad || level.empty() || autoplay == input.hasInput() || parseLevelName(level).chapter == 0) {
    std::cerr << "usage: lorisa play CHAPTER-LEVEL[b] --autoplay [--answer DIALOG=yes|no]... | "
                 "--input FILE [--record FILE] [--seed N]\n";
    return 2;
  }
  if (std::string error = input.prepare(); !error.empty()) {
    std::cerr << error << "\n";
    return 1;
  }
  rt().quiet = o.quiet;
  bootGame(o.seed);
  rt().quiet = o.quiet;
  input.start(mainLoop().now());
  scenes().switchTo("map");
  mainLoop().runFor(160);
  std::string node = level;
  if (node.back() == 'b') node.back() = 'B';
  RoundTrip trip = autoplay ? playFromMap(node, kLongestVisit, hooks) : playInput();
  for (const std::string& line : scenes().flow) std::cout << line << "\n";
  if (trip.backOnMap) return 0;
  std::cerr << trip.error << "\n";
  return 1;
}

}  // namespace lo::app
