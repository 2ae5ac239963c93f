// The platform's fixtures with the whole game booted, for the game layer's tests.
#pragma once

#include <cstdint>

#include "script/game.h"
#include "tests/platform/platform_fixture.h"
#include "tests/platform/task_timeline.h"

namespace lo {

// A booted game with a quiet print log and recorded assertions.
inline void quietGame(uint64_t seed = 1) {
  bootGame(seed);
  recordQuietly();
}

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
