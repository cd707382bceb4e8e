// Cost of the house scene "MainScene": building it (in a fresh world, with its first frame, and
// as a reload over a house already there), and one headless frame of it with the character walking
// and turning on the lawn: physics step, locomotion, cameras, animation and the walk rig's pose;
// the same frame once the character has walked there from the lounge through the doors, which
// have switched the rooms behind it off (its counters: the objects active in the house at each
// stage of that walk).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/autoplayer.h"
#include "app/scene_view.h"
#include "content/house/main_scene.h"
#include "content/nav_graph.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/settings.h"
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
// starts: the whole wait before the house shows. Goal: 50 ms.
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
  state.SetLabel("goal 50 ms");
}
BENCHMARK(BM_BuildMainSceneAndFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ReloadMainScene(benchmark::State& state) {
  engine::World world;
  world.load_scene_now(content::kMainScene, content::build_main_scene);
  for (auto _ : state)
    benchmark::DoNotOptimize(world.load_scene_now(content::kMainScene, content::build_main_scene));
}
BENCHMARK(BM_ReloadMainScene)->Unit(benchmark::kMillisecond);

// The house with the character walking in circles on the open lawn (goal: 0.3 ms a frame). Whatever
// the scene does with its controls at the start, the chosen character's stick is switched on and
// held.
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
  state.SetLabel("goal 300 us");
}
BENCHMARK_TEMPLATE(BM_MainSceneWalkingFrame, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_MainSceneWalkingFrame, true)->Unit(benchmark::kMicrosecond);

// The objects active in the house scene, and of those the ones in the house itself (rooms,
// structure, doors) and the meshes they draw.
struct Active {
  int objects = 0, house = 0, meshes = 0;
};
Active active_objects(const engine::World& world) {
  Active a;
  const engine::Object* house = world.find("House");
  world.for_each_object([&](engine::Object& o) {
    if (!o.active_in_hierarchy() || !o.scene() || o.scene()->name() != content::kMainScene) return;
    ++a.objects;
    if (house && (house == &o || house->is_ancestor_of(o))) ++a.house;
    for (auto* m : o.get_components<engine::MeshRenderer>()) a.meshes += m->enabled();
  });
  return a;
}

// Walks the character to `place` by the stick, as the driver's walkto does; false if it fails.
bool walk(engine::World& world, const char* place) {
  engine::Object* target = world.find(place);
  if (!target) return false;
  app::Autoplayer player(world);
  auto task = player.walk_to(*target);
  std::string why;
  for (int i = 0; i < 60 * 60; ++i) {
    const app::PlayTask::State s = task->step(why);
    if (s != app::PlayTask::State::Running) return s == app::PlayTask::State::Done;
    world.frame(kFrame);
  }
  return false;
}

// Level 2 starts in the lounge. Each stage waits out its door's shutting (5 s) before counting.
template <bool Gather>
void BM_MainSceneWalkingFrameAfterTheDoors(benchmark::State& state) {
  engine::World world;
  world.settings().set_int("Level", 1);
  world.service<content::NavGraphs>().set(content::kMainScene, content::main_scene_nav_graph());
  world.load_scene_now(content::kMainScene, content::build_main_scene);
  world.frame(kFrame);
  if (engine::Object* stick = world.find("m_CFPP/buttonsForFC/Joystick")) stick->set_active(true);
  const auto settle = [&] {
    for (int i = 0; i < 6 * 60; ++i) world.frame(kFrame);
  };
  const auto count = [&](const std::string& stage) {
    const Active a = active_objects(world);
    state.counters[stage + "_objects"] = a.objects;
    state.counters[stage + "_house"] = a.house;
    state.counters[stage + "_meshes"] = a.meshes;
  };
  count("1lounge");
  bool walked = walk(world, "corridor");
  settle();
  count("2corridor");
  walked = walked && walk(world, "kitchen");
  settle();
  count("3kitchen");
  walked = walked && walk(world, "lawn");
  settle();
  count("4lawn");
  engine::Object* me = world.find_with_tag("Player");
  const glm::vec3 centre = me ? me->position() : glm::vec3(0.0f);
  world.service<platform::CrossPlatformInput>().set_stick(0.8f, 0.8f);
  for (int i = 0; i < 30; ++i) world.frame(kFrame);
  app::SceneView view;
  for (auto _ : state) {
    world.frame(kFrame);
    if (Gather) app::gather_scene(world, 16.0f / 9.0f, static_cast<float>(kFrame), view);
  }
  if (!walked || !me || glm::distance(me->position(), centre) > 4.0f)
    state.SkipWithError("the character did not walk to the lawn and round its circle");
}
BENCHMARK_TEMPLATE(BM_MainSceneWalkingFrameAfterTheDoors, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_MainSceneWalkingFrameAfterTheDoors, true)->Unit(benchmark::kMicrosecond);

}  // namespace
