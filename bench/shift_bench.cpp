// A whole shift simulated headless: the 180 s chapter 1 fixture on the interior's layout, played
// by the scripted player. Reports the simulated shift seconds per wall-clock second and the
// microseconds of one 16 ms frame.
#include <benchmark/benchmark.h>

#include "engine/runtime.h"
#include "platform/level/level.h"
#include "script/autoplay/scripted_player.h"
#include "script/game.h"
#include "script/level/level_description.h"

namespace lo {
namespace {

void BM_ShiftHeadless(benchmark::State& state) {
  double simulatedMs = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bootGame(3);
    rt().quiet = true;
    state.ResumeTiming();
    LevelDescription d =
        buildLocationDescription("gameplay_chapter1_sebastian", "tests/fixture_shift_chapter1");
    Ref<Level> level = buildLevelInScene(d);
    ScriptedPlayer player(*level);
    frames += playWith(*level, &player, 200000);
    simulatedMs += level->shiftTime;
  }
  state.counters["sim_x"] = benchmark::Counter(simulatedMs / 1000, benchmark::Counter::kIsRate);
  // Seconds per frame, shown with its SI prefix (us).
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ShiftHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lo

BENCHMARK_MAIN();
