// `lorisa validate [PATH ...|all] [--filler] [--rows PATH]`: checks story descriptor files (see
// script/level/story_check.h) and prints a line per descriptor with its faults and its
// mismatches against the count table; exit status 1 when anything is wrong. `--filler` adds a
// line per file with how many of its records are ours. `--rows` reads another count table.
// `lorisa validate layouts`: a line per fault of the object declarations every level is built
// from and of each location layout alone (script/level/layout_check.h).
// Also `lorisa levels --scenes`: one line per listed scene with its file's state.
#include <iostream>

#include "app/commands.h"
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "script/game.h"
#include "script/level/layout_check.h"
#include "script/level/level_registry.h"
#include "script/level/story_check.h"
#include "script/tasks/animation_loader.h"

namespace lo::app {

namespace {

// A file's content path: "content/animations/macro_animations.cfg" as
// "animations/macro_animations".
std::string contentPathOf(std::string path) {
  if (path.rfind("content/", 0) == 0) path = path.substr(8);
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".cfg") == 0)
    path.resize(path.size() - 4);
  return path;
}

}  // namespace

int validateCommand(const Options& o, const Arguments& args) {
  std::vector<std::string> paths;
  bool filler = false, ok = true;
  std::string rows = kStoryCountsPath;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--filler")
      filler = true;
    else if (args[i] == "--rows")
      ok = ok && i + 1 < args.size() && !(rows = args[++i]).empty();
    else
      paths.push_back(contentPathOf(args[i]));
  }
  if (paths.empty() || !ok) {
    std::cerr << "usage: lorisa validate PATH ...|all [--filler] [--rows PATH]\n";
    return 2;
  }
  rt().quiet = o.quiet;
  bootGame(o.seed);
  rt().quiet = true;
  if (paths.size() == 1 && paths[0] == "layouts") {
    std::vector<LevelKey> levels = registeredLevels();
    std::vector<std::string> faults = levelObjectFaults(levels);
    for (const std::string& f : locationLayoutFaults()) faults.push_back(f);
    for (const std::string& f : faults) std::cout << f << "\n";
    std::cout << levels.size() << " levels, " << faults.size() << " faults\n";
    return faults.empty() ? 0 : 1;
  }
  StoryCheckOptions options;
  options.table = storyCountTable(rows);
  if (!options.table.isTable()) {
    std::cerr << "no count table at " << rows << "\n";
    return 2;
  }
  if (paths.size() == 1 && paths[0] == "all") paths = allStoryFiles();
  int bad = 0;
  for (const std::string& path : paths) {
    StoryFileResult r = checkStoryFile(path, options);
    for (const std::string& line : reportLines(r)) std::cout << line << "\n";
    if (filler) std::cout << r.path << " filler=" << r.filler << " records=" << r.records << "\n";
    if (!r.ok()) ++bad;
  }
  std::cout << paths.size() << " files, " << bad << " with faults\n";
  return bad ? 1 : 0;
}

int levelScenesCommand(const Options& o) {
  rt().quiet = o.quiet;
  bootGame(o.seed);
  rt().quiet = true;
  StoryCheckOptions options;
  options.table = storyCountTable();
  for (const LevelKey& k : registeredLevels()) {
    Value scenes = levelSpec(k)["scenes"];
    const Table* list = scenes.asTable();
    for (size_t i = 1; list && i <= list->length(); ++i) {
      Value scene = list->rawget(Value(double(i)));
      std::string name = toText(scene["name"]);
      std::string path = levelFolder(k) + "/" + name + "_animations";
      std::cout << levelName(k) << " " << name << " " << toText(scene["location"]);
      if (!descriptorFileExists(path)) {
        std::cout << " file none preShift none\n";
        continue;
      }
      StoryFileResult r = checkStoryFile(path, options);
      std::string file = "ok", preShift = "ok";
      for (const DescriptorResult& d : r.descriptors)
        for (const std::string& f : d.faults) {
          bool play = f.rfind("play: ", 0) == 0;
          std::string& slot = play && d.id == "preShift" ? preShift : file;
          if (slot == "ok") slot = d.id + " " + f;
        }
      for (const auto* list : {&r.faults, &r.mismatches})
        if (!list->empty() && file == "ok") file = list->front();
      for (const DescriptorResult& d : r.descriptors)
        if (!d.mismatches.empty() && file == "ok") file = d.id + " row: " + d.mismatches.front();
      std::cout << " file " << file << " preShift " << preShift << "\n";
    }
  }
  return 0;
}

}  // namespace lo::app
