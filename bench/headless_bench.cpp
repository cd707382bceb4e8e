// Headless frames per second of the DriverTest scene: the whole game frame as the driver and the
// autoplayer run it (input, physics steps, behaviours, UI widgets, end of frame), with no window.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplayer.h"
#include "app/game.h"
#include "app/headless_runner.h"

namespace {

struct BenchGame {
  BenchGame() {
    dir =
        std::filesystem::temp_directory_path() / ("bw_headless_bench_" + std::to_string(getpid()));
    app::Options options;
    options.headless = true;
    options.data_dir = dir;
    options.scene = "DriverTest";
    options.seed = 1;
    std::string error;
    game = app::Game::create(options, false, error);
    game->start();
  }
  ~BenchGame() {
    game.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<app::Game> game;
};

// state.range(0): 1 holds the stick, so the character walks and turns every frame.
void BM_HeadlessFrame(benchmark::State& state) {
  BenchGame bench;
  if (!bench.game) {
    state.SkipWithError("the game could not be set up");
    return;
  }
  engine::World& world = bench.game->world();
  app::Autoplayer player(world);
  if (state.range(0)) player.set_stick({0.8f, 1.0f});
  app::headless_frame(world);
  for (auto _ : state) app::headless_frame(world);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(1)->ArgName("walking");

}  // namespace
