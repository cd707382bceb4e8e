// The animation step of one frame: every character's controller advanced, its transitions
// checked, root motion worked out and its IK goals asked for. Ten characters is a busy house
// scene, a hundred is far beyond one; both must stay a small slice of a 16 ms frame.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/world.h"

namespace {

std::shared_ptr<const engine::ControllerDef> character_controller() {
  return engine::ControllerBuilder("Character")
      .float_param("Vertical")
      .float_param("Horizontal")
      .bool_param("carry")
      .trigger("pick")
      .layer("Base", 1, true)
      .state("Idle", 2, true)
      .state("Walk", 1, true)
      .root_motion({0, 0, 1.4f})
      .speed(1, "Vertical")
      .state("Back", 1, true)
      .root_motion({0, 0, -0.8f})
      .state("Turn", 1, true)
      .root_motion({0, 0, 0}, 45)
      .state("Pick", 1.2)
      .any_transition("Pick")
      .when_trigger("pick")
      .transition("Idle", "Walk")
      .when_greater("Vertical", 0.1)
      .transition("Idle", "Back")
      .when_less("Vertical", -0.1)
      .transition("Idle", "Turn")
      .when_greater("Horizontal", 0.5)
      .transition("Walk", "Idle")
      .when_less("Vertical", 0.1)
      .transition("Back", "Idle")
      .when_greater("Vertical", -0.1)
      .transition("Turn", "Idle")
      .when_less("Horizontal", 0.5)
      .transition("Pick", "Idle")
      .at_end()
      .blend(0.2)
      .layer("Carry", 0)
      .state("Empty", 0)
      .state("Hold", 1, true)
      .transition("Empty", "Hold")
      .when_true("carry")
      .transition("Hold", "Empty")
      .when_false("carry")
      .build()
      .controller;
}

// Holds the right hand on a prop, as the carrying behaviours do.
class HandOnProp : public engine::Component {
 public:
  engine::Animator* animator = nullptr;

 protected:
  void on_animator_ik(int) override {
    animator->set_ik_position(engine::IkGoal::RightHand,
                              object().position() + glm::vec3(0, 1, 0.3f));
    animator->set_ik_position_weight(engine::IkGoal::RightHand, 1);
  }
};

void BM_AnimateCharacters(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  auto def = character_controller();
  std::vector<engine::Animator*> animators;
  world.load_scene_now("Bench", [&](engine::Scene& s) {
    for (int i = 0; i < n; ++i) {
      auto& o = s.create_object("Character" + std::to_string(i));
      o.set_euler_angles({0, 10.0f * i, 0});
      auto& a = o.add_component<engine::Animator>(def);
      o.add_component<HandOnProp>().animator = &a;
      animators.push_back(&a);
    }
  });
  world.frame(1.0 / 60);
  auto& system = world.service<engine::AnimationSystem>();
  int frame = 0;
  for (auto _ : state) {
    // The game writes the stick into every controller each frame; vary it so states change.
    ++frame;
    for (int i = 0; i < n; ++i) {
      const int phase = (frame + i) % 120;
      animators[i]->set_float("Vertical", phase < 60 ? 1.0f : -0.5f);
      animators[i]->set_float("Horizontal", phase % 40 < 10 ? 1.0f : 0.0f);
      if (phase == 0) animators[i]->set_trigger("pick");
    }
    system.on_animate(1.0 / 60);
    benchmark::DoNotOptimize(animators[0]->root_motion_delta());
  }
  // Time per iteration is one frame's animation step; items are controllers evaluated.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimateCharacters)->Arg(10)->Arg(100);

}  // namespace
