// Headless frames per second: the whole game frame as the driver and the autoplayer run it
// (the ad clock, input, physics steps, behaviours, UI widgets, end of frame), with no window, in
// the DriverTest scene and in the house. The house's "game s/s" is game time over wall time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplayer.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "engine/object.h"
#include "platform/joystick/cross_platform_input.h"

namespace {

struct BenchGame {
  explicit BenchGame(const char* scene) {
    dir =
        std::filesystem::temp_directory_path() / ("bw_headless_bench_" + std::to_string(getpid()));
    app::Options options;
    options.headless = true;
    options.data_dir = dir;
    options.scene = scene;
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
  BenchGame bench("DriverTest");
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

// The house "MainScene" with the character walking in circles on the lawn, as main_scene_bench
// walks it, but through the game's headless loop. Goal: 0.3 ms a frame.
void BM_HeadlessHouse(benchmark::State& state) {
  BenchGame bench("MainScene");
  if (!bench.game) {
    state.SkipWithError("the game could not be set up");
    return;
  }
  engine::World& world = bench.game->world();
  app::headless_frame(world);
  engine::Object* me = world.find_with_tag("Player");
  if (engine::Object* stick = world.find("m_CFPP/buttonsForFC/Joystick")) stick->set_active(true);
  if (me) me->set_position({0, 0, 20.5f});
  world.service<platform::CrossPlatformInput>().set_stick(0.8f, 0.8f);
  for (int i = 0; i < 30; ++i) app::headless_frame(world);
  for (auto _ : state) app::headless_frame(world);
  if (!me || glm::distance(me->position(), glm::vec3(0, 0, 20.5f)) > 4.0f)
    state.SkipWithError("the character did not walk its circle");
  state.counters["game s/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * app::kHeadlessFrame, benchmark::Counter::kIsRate);
  state.SetLabel("goal 300 us");
}
BENCHMARK(BM_HeadlessHouse)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
