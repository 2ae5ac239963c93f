// Fuzz target of the save store: every input is written as a profile file and as a settings
// file in a data folder of its own, and loaded by the game's own entry points. Each load must
// end without a crash or a hang, either load a record or keep the file aside, and a profile
// that loads must save and load back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime.h"
#include "engine/serialize.h"
#include "platform/platform.h"
#include "platform/profile/player.h"
#include "platform/profile/save_store.h"
#include "platform/profile/settings.h"

namespace {

using namespace lo;
namespace fs = std::filesystem;

fs::path& folder() {
  static fs::path f;
  return f;
}

void boot() {
  std::string templ = (fs::temp_directory_path() / "lorisa-store-fuzz-XXXXXX").string();
  if (!::mkdtemp(templ.data())) std::abort();
  folder() = templ;
  ::setenv("LORISA_DATA_DIR", templ.c_str(), 1);
  bootPlatform(1);
  rt().quiet = true;
  rt().assertMode = AssertMode::Record;
}

// A fresh folder holding only the input under name.
void plant(const std::string& name, const uint8_t* data, size_t size) {
  fs::remove_all(folder());
  fs::create_directory(folder());
  std::ofstream(folder() / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  saveStore().reset();
}

// The loaded or kept aside rule: a file still in place was loaded, one that did not read back
// went aside under .broken-N.
void checkKeptOrLoaded(const std::string& name, bool loaded) {
  bool inPlace = fs::exists(folder() / name);
  bool aside = fs::exists(folder() / (name + ".broken-1"));
  if (inPlace == aside) std::abort();
  if (loaded != inPlace) std::abort();
}

std::string profileText() {
  Table* p = global("player").asTable();
  if (!p) std::abort();
  return serialize(Value("p"),
                   Value(savedFields(*p, {"class", "achievementManager", "upgradeManager"}, "p")));
}

void loadProfile(const uint8_t* data, size_t size) {
  plant("profile_1.cfg", data, size);
  bool loaded = !savedProfile(1).isNil();
  checkKeptOrLoaded("profile_1.cfg", loaded);
  loadPlayer(1);
  if (!loaded) return;
  std::string before = profileText();
  Player* p = dynamic_cast<Player*>(global("player").asTable());
  if (!p || !savePlayer(*p)) std::abort();
  saveStore().reset();
  loadPlayer(1);
  if (profileText() != before) std::abort();
}

void loadSettings(const uint8_t* data, size_t size) {
  plant("settings.cfg", data, size);
  installSettings();
  checkKeptOrLoaded("settings.cfg", fs::exists(folder() / "settings.cfg"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool booted = (boot(), true);
  (void)booted;
  loadProfile(data, size);
  loadSettings(data, size);
  rt().assertions.clear();
  collectCycles();
  return 0;
}
