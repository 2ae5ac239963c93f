// The saved records of the player profiles and the settings: one file per record in the data
// folder, each written so that a crash cannot corrupt it, read back as data only. What the store
// cannot read or write is reported (engineError) and the game goes on with the copy it holds.
#pragma once

#include <map>
#include <string>

#include "engine/table.h"

namespace lo {

// Version of the saved files; a file of another version is kept aside, never read.
constexpr int kSaveVersion = 1;

// $XDG_DATA_HOME, else ~/.local/share, then the branding's `saveDataAppend`; "" without a home.
std::string userDataFolder();
// The folder the store uses: the one set with setDataFolder, else LORISA_DATA_DIR, else "" (the
// records stay in memory). setDataFolder("") goes back to LORISA_DATA_DIR.
std::string dataFolder();
void setDataFolder(std::string folder);

// Records by name ("profile_1", "settings"), each in the file <folder>/<name>.cfg. A save
// writes <name>.cfg.tmp, syncs it, keeps the file it replaces as <name>.cfg.prev and renames it
// over <name>.cfg. A load that finds a file it cannot read, or of an unknown version, reports
// it, keeps it aside as <name>.cfg.broken-N and tries the previous generation.
class SaveStore {
 public:
  // Forgets the records it holds and takes up dataFolder() again.
  void reset();
  const std::string& folder() const { return folder_; }
  std::string filePath(const std::string& name) const;
  // A copy of the saved record, nil when there is none.
  Value load(const std::string& name);
  bool has(const std::string& name);
  // Keeps a copy of the record and writes it; false when it reached memory only.
  bool save(const std::string& name, const Value& record);
  // Drops the record and its files.
  void erase(const std::string& name);

 private:
  Value loadFile(const std::string& name);
  Value readGeneration(const std::string& path);
  void keepAside(const std::string& path, const std::string& problem);

  std::string folder_;
  std::map<std::string, Value> records_;  // loaded or saved, nil for none
  std::map<std::string, bool> failing_;   // names whose last save did not reach the disk
};

SaveStore& saveStore();
// The script's `serializeTable(name, value, path, depth)`, writing only inside the data folder.
void installSerializeTable();

// The fields of t worth saving: numbers, booleans, strings and tables of those, except the keys
// in skip; any other value is reported with owner and left out.
Ref<Table> savedFields(Table& t, std::initializer_list<const char*> skip, const char* owner);

}  // namespace lo
