// Cost of the house scene "MainScene": building it (in a fresh world, with its first frame, and
// as a reload over a house already there), and one headless frame of it with the character walking
// and turning on the lawn: physics step, locomotion, cameras, animation and the walk rig's pose.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/scene_view.h"
#include "content/house/main_scene.h"
#include "engine/object.h"
#include "engine/world.h"
#include "platform/joystick/cross_platform_input.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_BuildMainScene(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(world->load_scene_now(content::kMainScene, content::build_main_scene));
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildMainScene)->Unit(benchmark::kMillisecond);

// The same and its first frame, where the colliders join the physics world and every behaviour
// starts: the whole wait before the house shows.
void BM_BuildMainSceneAndFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    state.ResumeTiming();
    world->load_scene_now(content::kMainScene, content::build_main_scene);
    world->frame(kFrame);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildMainSceneAndFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ReloadMainScene(benchmark::State& state) {
  engine::World world;
  world.load_scene_now(content::kMainScene, content::build_main_scene);
  for (auto _ : state)
    benchmark::DoNotOptimize(world.load_scene_now(content::kMainScene, content::build_main_scene));
}
BENCHMARK(BM_ReloadMainScene)->Unit(benchmark::kMillisecond);

// The house with the character walking in circles on the open lawn. Whatever the scene does
// with its controls at the start, the chosen character's stick is switched on and held.
template <bool Gather>
void BM_MainSceneWalkingFrame(benchmark::State& state) {
  engine::World world;
  world.load_scene_now(content::kMainScene, content::build_main_scene);
  world.frame(kFrame);
  engine::Object* me = world.find_with_tag("Player");
  if (engine::Object* stick = world.find("m_CFPP/buttonsForFC/Joystick")) stick->set_active(true);
  if (me) me->set_position({0, 0, 20.5f});
  world.service<platform::CrossPlatformInput>().set_stick(0.8f, 0.8f);
  for (int i = 0; i < 30; ++i) world.frame(kFrame);
  app::SceneView view;
  for (auto _ : state) {
    world.frame(kFrame);
    // What a window adds before drawing: reading the scene and posing the rigs.
    if (Gather) app::gather_scene(world, 16.0f / 9.0f, static_cast<float>(kFrame), view);
  }
  if (!me || glm::distance(me->position(), glm::vec3(0, 0, 20.5f)) > 4.0f)
    state.SkipWithError("the character did not walk its circle");
}
BENCHMARK_TEMPLATE(BM_MainSceneWalkingFrame, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_MainSceneWalkingFrame, true)->Unit(benchmark::kMicrosecond);

}  // namespace
