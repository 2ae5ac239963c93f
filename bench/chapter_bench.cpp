// A whole chapter 1 played headless from the world map by the scripted player, each level a full
// visit (popup, shop, scenes, shift, results, map), over a fresh profile in a temporary data
// folder. Reports the simulated seconds per wall-clock second and the levels played.
// Run: build/bench/bench/chapter_bench (a Release build with -DLORISA_BENCH=ON).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/runtime.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/profile/save_store.h"
#include "script/autoplay/chapter_play.h"
#include "script/game.h"

namespace lo {
namespace {

void BM_ChapterHeadless(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "lorisa-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return state.SkipWithError("no temporary folder");
  setDataFolder(folder);
  double simulatedMs = 0, levels = 0, won = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& f : fs::directory_iterator(folder)) fs::remove_all(f.path());
    saveStore().reset();
    bootGame(3);
    rt().quiet = true;
    scenes().switchTo("map");
    mainLoop().runFor(160);
    double from = mainLoop().now();
    state.ResumeTiming();
    ChapterRun run = playChapter(1);
    simulatedMs += mainLoop().now() - from;
    levels += double(run.levels.size());
    won += run.won ? 1 : 0;
  }
  setDataFolder("");
  fs::remove_all(folder);
  state.counters["sim_x"] = benchmark::Counter(simulatedMs / 1000, benchmark::Counter::kIsRate);
  state.counters["levels"] = benchmark::Counter(levels, benchmark::Counter::kAvgIterations);
  state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ChapterHeadless)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace lo

BENCHMARK_MAIN();
