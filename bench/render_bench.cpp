// Frame time of the desktop shell in a real window at 1280x720, one full pass of the loop per
// iteration (events, game frame, scene and widgets drawn, swap): the RenderTest scene (every
// shape, shadows, particles, a HUD), and the house with the character walking circles in the
// lounge under the follow camera. Needs a display; under CI:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./render_bench --benchmark_repetitions=5
// The argument is the quality preset (engine/quality.h: 0 High, 1 Medium, 2 Low), held fixed:
// the shell's own stepping of quality is off. Each result is labelled with the preset's name.

#include <benchmark/benchmark.h>

#include "app/renderer.h"
#include "app/shell.h"
#include "content/house/main_scene.h"
#include "content/render_test_scene.h"
#include "engine/object.h"
#include "engine/quality.h"
#include "engine/world.h"
#include "platform/joystick/cross_platform_input.h"

namespace {

void run_window_frames(benchmark::State& state, engine::World& world) {
  world.service<engine::QualitySettings>().set_quality_level(static_cast<int>(state.range(0)));
  state.SetLabel(engine::QualitySettings::preset_name(static_cast<int>(state.range(0))));
  app::WindowOptions options;
  options.vsync = false;  // measure the work, not the display's rate
  options.adaptive_quality = false;
  app::Shell shell(world, options);
  if (!shell.open()) {
    state.SkipWithError("no window (run under xvfb-run)");
    return;
  }
  // Warm up: meshes, font atlas and shadow map are made on the first frames.
  for (int i = 0; i < 30; ++i) shell.step();
  for (auto _ : state) {
    if (!shell.step()) {
      state.SkipWithError("the window closed");
      break;
    }
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (app::Renderer* r = shell.renderer()) {
    state.counters["draws"] = r->stats().draw_calls;
    state.counters["triangles"] = r->stats().triangles;
  }
  shell.close();
}

void BM_WindowFrame(benchmark::State& state) {
  engine::World world;
  world.register_scene(content::kRenderTestScene, content::build_render_test_scene);
  world.load_scene_now(content::kRenderTestScene);
  run_window_frames(state, world);
}
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HouseWindowFrame(benchmark::State& state) {
  engine::World world;
  world.load_scene_now(content::kMainScene, content::build_house_core);
  world.service<platform::CrossPlatformInput>().set_stick(0.8f, 0.8f);
  run_window_frames(state, world);
}
BENCHMARK(BM_HouseWindowFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
