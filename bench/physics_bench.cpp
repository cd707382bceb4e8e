// One physics step of a house-sized world: 300 static boxes (floor tiles, walls, furniture),
// 10 bodies walking about on the floor and 60 trigger volumes they keep entering and leaving.
// Goal: under 0.2 ms a step.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics_world.h"
#include "engine/rigid_body.h"
#include "engine/world.h"

namespace {

class Zone : public engine::Component {
 public:
  int events = 0;

 protected:
  void on_trigger_enter(engine::Collider&) override { ++events; }
  void on_trigger_exit(engine::Collider&) override { ++events; }
};

struct House {
  engine::World world;
  std::vector<engine::RigidBody*> walkers;
  std::vector<Zone*> zones;

  House() {
    world.load_scene_now("House", [&](engine::Scene& s) {
      engine::Random& rng = world.random();
      // 100 floor tiles of 3 m, a 30 m square.
      for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
          engine::Object& tile = s.create_object("tile");
          tile.set_position({x * 3.0f - 13.5f, -0.25f, z * 3.0f - 13.5f});
          tile.add_component<engine::BoxCollider>(glm::vec3(3, 0.5f, 3));
        }
      // 200 walls and pieces of furniture.
      for (int i = 0; i < 200; ++i) {
        engine::Object& box = s.create_object(i < 60 ? "wall" : "furniture");
        const glm::vec3 size =
            i < 60 ? glm::vec3(rng.range(2.0f, 6.0f), 2.5f, 0.2f)
                   : glm::vec3(rng.range(0.4f, 1.5f), rng.range(0.4f, 1.2f), rng.range(0.4f, 1.5f));
        box.set_position({rng.range(-14.0f, 14.0f), size.y * 0.5f, rng.range(-14.0f, 14.0f)});
        box.set_euler_angles({0, i < 60 ? 90.0f * (i % 2) : rng.range(0.0f, 360.0f), 0});
        box.add_component<engine::BoxCollider>(size);
      }
      // 60 zones at walking height.
      for (int i = 0; i < 60; ++i) {
        engine::Object& o = s.create_object("zone");
        o.set_position({rng.range(-14.0f, 14.0f), 1.0f, rng.range(-14.0f, 14.0f)});
        o.add_component<engine::BoxCollider>(glm::vec3(1.5f, 2, 1.5f)).set_trigger(true);
        zones.push_back(&o.add_component<Zone>());
      }
      // 10 walkers: capsules like the character, rotation frozen on x and z.
      for (int i = 0; i < 10; ++i) {
        engine::Object& o = s.create_object("walker");
        o.set_position({rng.range(-12.0f, 12.0f), 0.05f, rng.range(-12.0f, 12.0f)});
        o.add_component<engine::CapsuleCollider>(0.3f, 1.7f, glm::vec3(0, 0.85f, 0));
        auto& rb = o.add_component<engine::RigidBody>();
        rb.set_mass(60);
        rb.set_constraints(engine::RigidBody::FreezeRotationX | engine::RigidBody::FreezeRotationZ);
        walkers.push_back(&rb);
      }
    });
    // Settle onto the floor before measuring.
    for (int i = 0; i < 50; ++i) step();
  }

  // Walkers are driven as the character is: the horizontal velocity set every step (turning
  // now and then), the vertical one left to the physics.
  void steer(int n) {
    engine::Random& rng = world.random();
    if (headings.empty()) headings.resize(walkers.size(), glm::vec2(1, 0));
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      engine::RigidBody& rb = *walkers[i];
      glm::vec2& h = headings[i];
      if ((n + static_cast<int>(i) * 7) % 50 == 0)
        h = {rng.range(-1.5f, 1.5f), rng.range(-1.5f, 1.5f)};
      const glm::vec3 p = rb.object().position();
      if (p.x > 12) h.x = -1.5f;
      if (p.x < -12) h.x = 1.5f;
      if (p.z > 12) h.y = -1.5f;
      if (p.z < -12) h.y = 1.5f;
      rb.set_velocity({h.x, rb.velocity().y, h.y});
    }
  }
  std::vector<glm::vec2> headings;

  void step() { world.service<engine::PhysicsWorld>().on_physics_step(0.02); }
};

void BM_PhysicsStepHouse(benchmark::State& state) {
  House house;
  int n = 0;
  for (auto _ : state) {
    house.steer(n++);
    house.step();
  }
  int events = 0;
  for (Zone* z : house.zones) events += z->events;
  // Enters and exits delivered per step, to show the zones are busy.
  state.counters["events_per_step"] =
      benchmark::Counter(events, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepHouse)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What a follow camera pays each frame: one ray and one sphere cast across the house.
void BM_CameraCasts(benchmark::State& state) {
  House house;
  engine::PhysicsWorld& physics = house.world.service<engine::PhysicsWorld>();
  int n = 0;
  for (auto _ : state) {
    const glm::vec3 from = house.walkers[n++ % 10]->object().position() + glm::vec3(0, 1.5f, 0);
    benchmark::DoNotOptimize(physics.raycast(from, {0.3f, -0.2f, -1}, 5));
    benchmark::DoNotOptimize(physics.spherecast(from, 0.5f, {0.3f, 0.1f, -1}, 5));
  }
}
BENCHMARK(BM_CameraCasts)->Unit(benchmark::kMicrosecond);

}  // namespace
