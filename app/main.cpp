// lorisa: plays the game headless, or runs one developer command.
#include <charconv>
#include <cstring>
#include <iostream>
#include <map>

#include "app/commands.h"

using namespace lo::app;

int main(int argc, char** argv) {
  Options options;
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed") {
      std::string n = i + 1 < argc ? argv[++i] : "";
      auto [end, err] = std::from_chars(n.data(), n.data() + n.size(), options.seed);
      if (n.empty() || err != std::errc() || end != n.data() + n.size()) {
        std::cerr << "--seed needs a whole number, not '" << n << "'\n";
        return 2;
      }
    } else if (a == "--quiet") {
      options.quiet = true;
    } else if (a == "--user-data") {
      options.userData = true;
    } else {
      args.push_back(a);
    }
  }
  static const std::map<std::string, int (*)(const Options&, const Arguments&)> commands = {
      {"eval", evalCommand},   {"run", runCommand},           {"anim", animCommand},
      {"level", levelCommand}, {"levels", levelsCommand},     {"map", mapCommand},
      {"play", playCommand},   {"profiles", profilesCommand}, {"validate", validateCommand}};
  RunDataFolder folder(options);
  if (!folder.error.empty()) std::cerr << folder.error << "\n";
  if (!args.empty()) {
    auto it = commands.find(args[0]);
    if (it != commands.end()) return it->second(options, Arguments(args.begin() + 1, args.end()));
    if (args[0].rfind("--", 0) != 0) {
      std::cerr << "unknown command: " << args[0] << "\n";
      return 2;
    }
  }
  return playDefault(options, args);
}
