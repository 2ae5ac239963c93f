// lorisa: plays the game headless, or runs one developer command.
#include <charconv>
#include <cstring>
#include <iostream>
#include <map>

#include "app/commands.h"

using namespace lo::app;

// Shared options are taken out wherever they stand, even after the command name; the rest keep
// their order, so args[0] is the command if there is one.
int main(int argc, char** argv) {
  Options options;
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed") {
      std::string n = i + 1 < argc ? argv[++i] : "";
      // The whole text must be an unsigned number in range: "-1", "12x" and a missing value are
      // all refused.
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
      {"play", playCommand},   {"profiles", profilesCommand}, {"validate", validateCommand},
      {"texts", textsCommand}};
  bool command = !args.empty() && commands.count(args[0]);
  // Has to come before the unknown command test, since "help" is not in the map.
  if (!args.empty() && args[0] == "help") return printHelp(args.size() > 1 ? args[1] : "");
  if (wantsHelp(args)) return printHelp(command ? args[0] : "");
  // A first argument with a leading dash, such as --headless, belongs to the game itself and goes
  // on to playDefault.
  if (!args.empty() && !command && args[0].rfind("-", 0) != 0) {
    std::cerr << "unknown command: " << args[0] << " (see lorisa --help)\n";
    return 2;
  }
  // Made only after the help and error exits, and kept alive until the command has returned,
  // because its destructor ends the run's folder.
  RunDataFolder folder(options);
  if (!folder.error.empty()) std::cerr << folder.error << "\n";
  if (command) return commands.at(args[0])(options, Arguments(args.begin() + 1, args.end()));
  return playDefault(options, args);
}
