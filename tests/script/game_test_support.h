// The platform's fixtures with the whole game booted, for the game layer's tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "script/autoplay/scripted_player.h"
#include "script/game.h"
#include "tests/platform/platform_fixture.h"
#include "tests/platform/task_timeline.h"

namespace lo {

// The map as it stands once the player passed the title its first visit shows over it.
inline void openMapPastTitle() {
  scenes().switchTo("map");
  if (Dialog* title = scenes().findDialog("start_dialog")) scenes().removeDialog(*title);
}

// Plays the level's story before the shift, its balloons answered, until the shift runs.
inline void playToShift(Level& level) {
  BalloonAnswerer answer;
  for (int f = 0; f < 40000 && !level.shiftStarted; ++f) {
    answer.frame(level.gameLayer.get());
    mainLoop().tick(16);
  }
  ASSERT_TRUE(level.shiftStarted);
}

// A booted game with a quiet print log and recorded assertions.
inline void quietGame(uint64_t seed = 1) {
  bootGame(seed);
  recordQuietly();
}

// The loaded player buys upgrade `upgrade` of chapter `chapter` (both from zero) with the coins
// the shop would take, given to it first; true when bought.
inline bool buyWithCoins(int chapter, int upgrade) {
  Value player = global("player");
  Value price = global("upgradesv2")[Value("chapter0" + std::to_string(chapter + 1))]
                                    [Value("upgrade0" + std::to_string(upgrade + 1))]["price"];
  player.asTable()->set(Value("coins"), player["coins"].asNumber(0) + price.asNumber(0));
  return first(invoke(player["upgradeManager"], "buyUpgrade", chapter, upgrade)).truthy();
}

// A fresh temporary LORISA_DATA_DIR for the profiles a test saves, gone with the object.
class TempDataFolder {
 public:
  TempDataFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "lorisa-data-XXXXXX").string();
    if (::mkdtemp(templ.data())) path_ = templ;
    ::setenv("LORISA_DATA_DIR", path_.c_str(), 1);
  }
  ~TempDataFolder() {
    ::unsetenv("LORISA_DATA_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Empties the folder, so that the next boot is a first start.
  void clear() const {
    for (const auto& f : std::filesystem::directory_iterator(path_))
      std::filesystem::remove_all(f.path());
  }

 private:
  std::filesystem::path path_;
};

namespace testing {

class GameTest : public PlatformTest {
 protected:
  void boot() override { quietGame(); }
};

class GameTimeline : public TaskTimeline {
 protected:
  void boot() override { quietGame(); }
};

}  // namespace testing
}  // namespace lo
