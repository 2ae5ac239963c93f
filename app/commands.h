// The lorisa sub-commands that main dispatches to by name. Each takes the shared options and the
// arguments after its name, and returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace lo::app {

using Arguments = std::vector<std::string>;

// The start-up flow ends on the map; an hour of loop time bounds a flow that never gets there,
// and every time option.
constexpr double kLongestStartUp = 3600000;
// Reads the time after the option at args[i] (moving i past it): finite ms from 0 to
// kLongestStartUp. Otherwise says so, pointing at --help, and answers false.
bool readTimeOption(const Arguments& args, size_t& i, double& out);

// Options shared by every command, taken off the front of the command line.
struct Options {
  unsigned long long seed = 1;
  bool quiet = false;
  bool userData = false;  // --user-data: the user's own profiles and settings
};

// The data folder of a run: the user's own with --user-data, else LORISA_DATA_DIR, else a
// temporary folder that goes when the run ends, so that no command touches real profiles unasked.
class RunDataFolder {
 public:
  explicit RunDataFolder(const Options& o);
  ~RunDataFolder();
  RunDataFolder(const RunDataFolder&) = delete;
  RunDataFolder& operator=(const RunDataFolder&) = delete;
  std::string error;  // why no folder could be made; the run then keeps its records in memory

 private:
  std::string temporary_;
};

int playDefault(const Options& o, const Arguments& args);    // no command: the scene flow
int evalCommand(const Options& o, const Arguments& args);    // eval EXPR
int runCommand(const Options& o, const Arguments& args);     // run PATH
int animCommand(const Options& o, const Arguments& args);    // anim PATH ID [--tick MS]
int levelCommand(const Options& o, const Arguments& args);   // level PATH|1-2|1-2b [--seed N]
int levelsCommand(const Options& o, const Arguments& args);  // levels: the level registry

// map [--profile FILE] [--at MS] [--dump-scene]: the world map with a profile
int mapCommand(const Options& o, const Arguments& args);

// play LEVEL --autoplay: the level from the map and back, played by the scripted player
int playCommand(const Options& o, const Arguments& args);

// validate PATH ...|all [--filler] [--rows PATH]: the story files checked; validate layouts: the
// object declarations of every level
int validateCommand(const Options& o, const Arguments& args);
// levels --scenes: every listed scene with the state of its story file
int levelScenesCommand(const Options& o);

// --help: every command and option, one line each; a command's own after its name.
bool wantsHelp(const Arguments& args);
int printHelp(const std::string& command);

// profiles: the five slots of the run's data folder with their progress
int profilesCommand(const Options& o, const Arguments& args);

// texts --unresolved: the text ids without an English text, story and event lines apart
int textsCommand(const Options& o, const Arguments& args);

}  // namespace lo::app
