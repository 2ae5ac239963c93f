#include <iostream>

#include "app/commands.h"
#include "engine/runtime.h"
#include "script/level/playback.h"

namespace lo::app {

int levelCommand(const Options& o, const Arguments& args) {
  if (args.empty()) {
    std::cerr << "usage: lorisa level PATH [--seed N]\n";
    return 2;
  }
  rt().quiet = o.quiet;
  Playback p = playLevelPath(args[0], o.seed);
  for (const std::string& line : p.lines) std::cout << line << "\n";
  if (p.error.empty()) return 0;
  std::cerr << p.error << "\n";
  return 1;
}

}  // namespace lo::app
