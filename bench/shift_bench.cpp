// A whole shift simulated headless: the 180 s chapter 1 fixture on the interior's layout, played
// by the scripted player. Reports the simulated shift seconds per wall-clock second and the
// microseconds of one 16 ms frame; the same shift idle, with no player, times the game alone.
// Beside it the crowd: the same fixture with 10, 100 or 1,000 customers let in at once and
// nobody serving them, timed per frame while they queue.
#include <benchmark/benchmark.h>

#include <optional>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "script/autoplay/scripted_player.h"
#include "script/game.h"
#include "script/keys.h"
#include "script/level/level_description.h"

namespace lo {
namespace {

constexpr double kFrameMs = 16;

LevelDescription fixture() {
  return buildLocationDescription("gameplay_chapter1_sebastian", "tests/fixture_shift_chapter1");
}

// The fixture shift from a fresh boot, played by the scripted player or, idle, by nobody.
void playShift(benchmark::State& state, bool withPlayer) {
  double simulatedMs = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bootGame(3);
    rt().quiet = true;
    state.ResumeTiming();
    LevelDescription d = fixture();
    Ref<Level> level = buildLevelInScene(d);
    std::optional<ScriptedPlayer> player;
    if (withPlayer) player.emplace(*level);
    frames += playWith(*level, player ? &*player : nullptr, 200000);
    simulatedMs += level->shiftTime;
  }
  if (withPlayer)
    state.counters["sim_x"] = benchmark::Counter(simulatedMs / 1000, benchmark::Counter::kIsRate);
  // Seconds per frame, shown with its SI prefix (us).
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ShiftHeadless(benchmark::State& state) {
  playShift(state, true);
}

// The game's own work a frame, while the shift's customers come, wait and leave unserved.
void BM_ShiftIdle(benchmark::State& state) {
  playShift(state, false);
}

// The fixture without its triggers and `state.range(0)` single customers spawned in its first
// frame, in turn for the counter, the seats and the fitting room. Two seconds let them in and
// walk to their queues; then two seconds of frames are timed, while all of them still wait.
void BM_ShiftCrowd(benchmark::State& state) {
  const int customers = int(state.range(0));
  const char* behaviours[] = {"counter", "seat", "fitting"};
  const char* traits[] = {"c1regular", "c1regular2", "c1rich", "c1senior"};
  constexpr int kSettleFrames = 125, kTimedFrames = 125;
  double frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bootGame(3);
    rt().quiet = true;
    LevelDescription d = fixture();
    d.desc->rawset(K::triggers, Value(Table::make()));
    Ref<Level> level = buildLevelInScene(d);
    mainLoop().tick(kFrameMs);
    // As a spawn trigger does: the group takes its mood and first step when initialized.
    for (int i = 0; i < customers; ++i) {
      Value group = first(invoke(Value(level.get()), "spawnCustomerGroup",
                                 Value(record({{K::behaviourID, behaviours[i % 3]},
                                               {K::traits, traits[i % 4]},
                                               {K::orderSize, 1}}))));
      invoke(group, K::onInitialized);
    }
    for (int i = 0; i < kSettleFrames; ++i) mainLoop().tick(kFrameMs);
    state.ResumeTiming();
    for (int i = 0; i < kTimedFrames; ++i) mainLoop().tick(kFrameMs);
    frames += kTimedFrames;
  }
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ShiftHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftIdle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftCrowd)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lo

BENCHMARK_MAIN();
