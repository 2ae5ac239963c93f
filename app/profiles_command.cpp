// `lorisa profiles`: the five profile slots of the data folder with their progress, and where
// each run keeps its profiles (RunDataFolder).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/commands.h"
#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/profile/player.h"
#include "platform/profile/save_store.h"
#include "script/game.h"

namespace lo::app {

namespace {

// Season 1, chapter 2, level 3 reads "1-2-3", with a "B" added when bonusID is a number above 0. A
// key that is not a table reads "-".
std::string levelText(const Value& key) {
  if (!key.isTable()) return "-";
  return toText(key["seasonID"]) + "-" + toText(key["chapterID"]) + "-" + toText(key["levelID"]) +
         (key["bonusID"].isNumber() && key["bonusID"].asNumber() > 0 ? "B" : "");
}

// Counts the levels whose completionState is above 0: states 0, 1 and 3 give 2. A profile without
// a levelStats table gives 0.
int levelsDone(const Value& saved) {
  int n = 0;
  if (Table* stats = saved["levelStats"].asTable())
    stats->forEach([&](const Value&, const Value& s) {
      if (s.isTable() && s["completionState"].isNumber() && s["completionState"].asNumber() > 0)
        ++n;
    });
  return n;
}

std::string slotLine(int id) {
  Value saved = savedProfile(id);
  std::string line = std::to_string(id) + "  ";
  if (!saved.isTable()) return line + "empty";
  return line + "unlocked " + levelText(saved["unlockedLevel"]) + "  current " +
         levelText(saved["currentLevel"]) + "  levels done " + std::to_string(levelsDone(saved)) +
         "  coins " + toText(saved["coins"]) + "  diamonds " + toText(saved["diamonds"]);
}

}  // namespace

// Picks the folder in order of precedence: the user's own when asked for, then the one named by
// the environment, else a fresh temporary one. Only the last sets temporary_, which marks the
// folder as this object's to delete.
RunDataFolder::RunDataFolder(const Options& o) {
  if (o.userData) {
    bootGame(o.seed);  // the folder's suffix is a branding value
    setDataFolder(userDataFolder());
    return;
  }
  // Only the variable's presence is tested, and the data folder is left as it is.
  if (std::getenv("LORISA_DATA_DIR")) return;
  std::string templ = (std::filesystem::temp_directory_path() / "lorisa-data-XXXXXX").string();
  // mkdtemp replaces the X's inside templ itself, so afterwards templ holds the real folder name.
  // On failure temporary_ stays empty and the destructor removes nothing.
  if (!::mkdtemp(templ.data())) {
    error = "cannot make a temporary data folder " + templ + "; profiles stay in memory";
    return;
  }
  temporary_ = templ;
  setDataFolder(temporary_);
}

RunDataFolder::~RunDataFolder() {
  if (temporary_.empty()) return;
  // With an error code remove_all reports a failure there instead of throwing, which matters in a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(temporary_, ec);
}

int profilesCommand(const Options& o, const Arguments& args) {
  if (!args.empty()) {
    std::cerr << "usage: lorisa profiles [--user-data]\n";
    return 2;
  }
  bootGame(o.seed);
  rt().quiet = o.quiet;
  std::cout << "profiles in " << saveStore().folder() << "\n";
  // Slots are numbered from 1, and the last one is kProfileSlots itself.
  for (int id = 1; id <= kProfileSlots; ++id) std::cout << slotLine(id) << "\n";
  return 0;
}

}  // namespace lo::app
