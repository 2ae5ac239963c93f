// lorisa map [--profile FILE] [--at MS] [--dump-scene]: the world map entered at once with the
// profile the file holds (the saved form of a profile), for a look at a half-played season.
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/commands.h"
#include "engine/class_registry.h"
#include "engine/data_reader.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/scene_dump.h"
#include "script/game.h"

namespace lo::app {

namespace {

// Long enough for the star chain of a whole chapter to play out.
constexpr double kDefaultLook = 8000;

bool loadProfile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << file << ": cannot be read\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    Ref<Table> saved = readData(text.str(), file);
    Value cls(getClass("TorPlayer"));
    setGlobal("player", first(cls[K::new_](Value(saved))));
    return true;
  } catch (const ScriptError& e) {
    std::cerr << e.what() << "\n";
    return false;
  }
}

}  // namespace

int mapCommand(const Options& o, const Arguments& args) {
  std::string profile;
  double at = kDefaultLook;
  bool dump = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--profile" && i + 1 < args.size()) {
      profile = args[++i];
    } else if (a == "--at") {
      if (!readTimeOption(args, i, at)) return 2;
    } else if (a == "--dump-scene") {
      dump = true;
    } else {
      std::cerr << "usage: lorisa map [--profile FILE] [--at MS] [--dump-scene]\n";
      return 2;
    }
  }
  rt().quiet = o.quiet;
  bootGame(o.seed);
  rt().quiet = o.quiet;
  if (!profile.empty() && !loadProfile(profile)) return 1;
  scenes().switchTo("map");
  mainLoop().runFor(at);
  for (const std::string& line : scenes().flow) std::cout << line << "\n";
  if (dump) std::cout << dumpScene();
  return 0;
}

}  // namespace lo::app
