#include <iostream>

#include "app/commands.h"
#include "engine/runtime.h"
#include "script/level/level_registry.h"
#include "script/level_playback.h"

namespace lo::app {

int levelCommand(const Options& o, const Arguments& args) {
  if (args.empty()) {
    std::cerr << "usage: lorisa level PATH|CHAPTER-LEVEL[b] [--seed N]\n";
    return 2;
  }
  rt().quiet = o.quiet;
  LevelKey key = parseLevelName(args[0]);
  Playback p = key.chapter > 0 ? playLevelKey(key, o.seed) : playLevelPath(args[0], o.seed);
  for (const std::string& m : p.messages) std::cerr << m << "\n";
  for (const std::string& line : p.lines) std::cout << line << "\n";
  if (p.error.empty()) return 0;
  std::cerr << p.error << "\n";
  return 1;
}

}  // namespace lo::app
