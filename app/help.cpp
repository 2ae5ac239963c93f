// `lorisa --help`, `lorisa help` and `lorisa <command> --help`: the commands and their options,
// one line each.
#include <iostream>
#include <string>
#include <vector>

#include "app/commands.h"

namespace lo::app {

namespace {

// Both members point at string literals, so a Line can be copied freely and owns nothing.
struct Line {
  const char* usage;
  const char* what;
};

// One entry of the help table. The name is matched exactly against the word the user typed, while
// usage.usage is free text that may show arguments or alternatives.
struct CommandHelp {
  const char* name;  // "" for the game itself
  Line usage;
  // Only the command's own options belong here. The shared ones are printed after them from
  // kShared, so an empty list still gives a useful page.
  std::vector<Line> options;
};

// main takes the first three out of the arguments before a command sees them, and wantsHelp finds
// the last. A new shared option needs its parsing in main as well as a line here.
const std::vector<Line> kShared = {
    {"--seed N", "seeds the one random source (the same seed and input give the same run)"},
    {"--quiet", "hides the print log and assertions"},
    {"--user-data", "uses the player's own profiles and settings, not a temporary folder"},
    {"--help", "this list; after a command, that command's own"},
};

// The table is kept by hand, apart from the dispatch map in main, so a new command has to be
// entered in both. The entry with the empty name must stay first, because printHelp takes the
// game's own options from front().
const std::vector<CommandHelp>& commands() {
  // Built on the first call and kept until exit, so the returned reference stays valid for
  // callers.
  static const std::vector<CommandHelp> all = {
      {"",
       {"lorisa [OPTION...]", "plays the game: splash, title, map; in a window when there is one"},
       {{"--headless", "plays without a window"},
        {"--paced", "runs at real time"},
        {"--at MS", "stops after MS of game time (0 to 3600000)"},
        {"--quit-after MS", "ends any run after MS of game time (0 to 3600000)"},
        {"--dump-scene", "prints the visible node tree at the end"},
        {"--screenshot FILE", "draws one frame off-screen into FILE (PNG)"},
        {"--input FILE", "plays the inputs of FILE, one a line, at their times"},
        {"--record FILE", "writes every input of the run to FILE (a window's too), for --input"}}},
      {"eval", {"lorisa eval EXPR", "evaluates an expression with the game's globals"}, {}},
      {"run", {"lorisa run PATH", "loads a content path and prints what it returns"}, {}},
      {"anim",
       {"lorisa anim PATH ID", "plays one descriptor of a descriptor file and prints its tasks"},
       {{"--tick MS", "the frame time, 1 to 1000 ms"}}},
      {"level",
       {"lorisa level KEY|PATH", "plays a level's shift headless and prints its timeline"},
       {{"--autoplay", "the scripted player plays it"},
        {"--input FILE", "plays the inputs of FILE, one a line, at their times"},
        {"--record FILE", "writes every input of the run to FILE, for --input"},
        {"--answer ID=yes|no", "answers that yes/no balloon when it opens"},
        {"--summary", "prints the level's trigger entries as built, and plays nothing"},
        {"--dump-scene", "prints the visible node tree (at the end, or at --at)"},
        {"--at MS", "the shift time of --dump-scene"}}},
      {"levels",
       {"lorisa levels", "lists the level registry"},
       {{"--scenes", "one row per listed scene with the state of its story file"}}},
      {"map",
       {"lorisa map", "shows the world map with a profile"},
       {{"--profile FILE", "the profile to show"},
        {"--at MS", "how long the map runs first (0 to 3600000)"},
        {"--dump-scene", "prints the visible node tree"}}},
      {"play",
       {"lorisa play KEY", "plays a level from the map and back"},
       {{"--autoplay", "the scripted player plays it"},
        {"--input FILE", "plays the inputs of FILE, one a line, at their times"},
        {"--record FILE", "writes every input of the run to FILE, for --input"},
        {"--answer ID=yes|no", "answers that yes/no balloon when it opens"},
        {"--chapter N", "with --autoplay, no KEY: plays chapter N's levels, one line each"},
        {"--from-start", "with --chapter: plays the chapters before it first"}}},
      {"profiles", {"lorisa profiles", "lists the five profile slots with their progress"}, {}},
      {"texts",
       {"lorisa texts --unresolved", "lists the text ids without an English text"},
       {{"--unresolved",
         "every such id; story and event lines apart, not counted (exit 1 for the rest)"}}},
      {"validate",
       {"lorisa validate PATH...|all|layouts",
        "checks story files against their rules and rows; layouts: every level's objects"},
       {{"--filler", "prints how many records of each file are ours"},
        {"--rows PATH", "reads another count table"}}},
  };
  return all;
}

void printLines(const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    std::string u = l.usage;
    // Pads the usage to a column of 30: "--seed N" has 8 characters and gets 22 spaces. A usage of
    // 30 or more, such as the one of validate, gets a single space; without that case the unsigned
    // subtraction would wrap round to a huge count.
    std::cout << "  " << u << std::string(u.size() < 30 ? 30 - u.size() : 1, ' ') << l.what << "\n";
  }
}

}  // namespace

// Looks at every argument, not just the first, so a help flag counts even where an option expects
// its value: "map --profile --help" shows the help of map.
bool wantsHelp(const Arguments& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

// An empty command asks for the general list. A name that matches no entry ends there too, still
// with exit code 0, as in "lorisa help nosuch".
int printHelp(const std::string& command) {
  for (const CommandHelp& c : commands()) {
    // With a name given, this passes over all entries but the matching one, which prints and
    // returns below. With no name nothing is passed over, but the next test fails for each entry,
    // so the loop ends without output.
    if (command != c.name && !command.empty()) continue;
    if (!command.empty()) {
      std::cout << c.usage.usage << ": " << c.usage.what << "\n";
      printLines(c.options);
      std::cout << "Options of every command:\n";
      printLines(kShared);
      return 0;
    }
  }
  std::cout << "Commands:\n";
  std::vector<Line> usages;
  // The entry with the empty name is included, so the plain "lorisa [OPTION...]" line heads the
  // command list.
  for (const CommandHelp& c : commands()) usages.push_back(c.usage);
  printLines(usages);
  std::cout << "Options of the game itself:\n";
  printLines(commands().front().options);
  std::cout << "Options of every command:\n";
  printLines(kShared);
  std::cout << "lorisa COMMAND --help shows a command's own options.\n";
  return 0;
}

}  // namespace lo::app
