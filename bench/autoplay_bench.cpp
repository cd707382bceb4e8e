// The whole game by autoplay, as `brindlewick --headless --autoplay` plays it from a fresh data
// dir (offline and online): game time over wall time across all 17 levels and the front end.
// Goal: at least 1,000 times faster than real time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "app/autoplayer.h"
#include "app/game.h"
#include "app/headless_runner.h"

namespace {

namespace fs = std::filesystem;

// state.range(0): 1 online, with the local ad network's advertisements.
void BM_AutoplayWholeGame(benchmark::State& state) {
  const fs::path dir =
      fs::temp_directory_path() / ("bw_autoplay_bench_" + std::to_string(getpid()));
  double game_seconds = 0, wall_seconds = 0;
  int won = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.offline = state.range(0) == 0;
    options.data_dir = dir;
    std::string error;
    auto game = app::Game::create(options, false, error);
    if (!game) {
      state.SkipWithError(error.c_str());
      break;
    }
    app::Autoplayer player(game->world());
    std::ostringstream out;
    state.ResumeTiming();
    // As run_autoplay runs it, from the game's start to the last level's success panel.
    const auto start = std::chrono::steady_clock::now();
    app::AutoplayRun run(*game, player, out);
    while (run.step()) app::headless_frame(game->world());
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    game_seconds += static_cast<double>(run.frames()) * app::kHeadlessFrame;
    won = run.levels_won();
    game.reset();
    state.ResumeTiming();
  }
  fs::remove_all(dir);
  if (won != kLevelCount) state.SkipWithError("not every level was won");
  state.counters["levels won"] = won;
  state.counters["game s"] = benchmark::Counter(game_seconds, benchmark::Counter::kAvgIterations);
  // A plain ratio: as a rate the library would print it as "1.2k/s".
  state.counters["x real time"] = game_seconds / std::max(wall_seconds, 1e-9);
  state.SetLabel("goal at least 1000x real time");
}
BENCHMARK(BM_AutoplayWholeGame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("online")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
