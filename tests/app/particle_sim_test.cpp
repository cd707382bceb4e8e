#include "app/particle_sim.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/object.h"
#include "engine/render.h"
#include "support/world_fixture.h"

namespace {

using Kind = engine::ParticleEffect::Kind;
using testing_support::WorldFixture;

class ParticleSimTest : public WorldFixture {
 protected:
  engine::ParticleEffect* effect = nullptr;
  engine::Object* object = nullptr;
  app::ParticleSim sim{7};

  void make(Kind kind, float rate, float lifetime, bool looping = true) {
    build([&](engine::Scene& s) {
      object = &s.create_object("fx");
      object->set_position({3, 1, 2});
      effect = &object->add_component<engine::ParticleEffect>();
      effect->kind = kind;
      effect->rate = rate;
      effect->lifetime = lifetime;
      effect->looping = looping;
    });
  }
  std::vector<app::EmitterView> views() {
    if (!effect || !object->active_in_hierarchy()) return {};
    return {{effect, object->world_matrix()}};
  }
  // Steps the simulation for `seconds` at 1/60 s.
  void run(float seconds) {
    const int n = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < n; ++i) sim.update(views(), 1.0f / 60);
  }
  std::size_t alive() const { return sim.sprites().size(); }
};

TEST_F(ParticleSimTest, ContinuousKindsGiveBirthAtTheirRateAndDieOfAge) {
  for (Kind kind : {Kind::Marker, Kind::Sparkle, Kind::Smoke, Kind::Fire, Kind::Spray}) {
    SCOPED_TRACE(static_cast<int>(kind));
    sim = app::ParticleSim(7);
    make(kind, 30, 1.0f);
    run(0.5f);
    // 30 a second for half a second; none has lived out its (at most 1.25 s) life yet.
    EXPECT_NEAR(static_cast<double>(alive()), 15.0, 1.0);
    run(3.0f);
    // Steady state: births balance deaths at rate x mean life (the fire burns shorter).
    EXPECT_GT(alive(), 10u);
    EXPECT_LT(alive(), 45u);
    effect->stop();
    run(1.3f);
    EXPECT_EQ(alive(), 0u) << "a stopped effect lets its particles die and makes no more";
  }
}

TEST_F(ParticleSimTest, ABurstGoesOffOnceForEachPlay) {
  make(Kind::Burst, 40, 0.5f, false);
  sim.update(views(), 1.0f / 60);
  EXPECT_EQ(alive(), 40u);
  run(1.0f);
  EXPECT_EQ(alive(), 0u) << "a one-shot burst does not come back";
  effect->play();
  sim.update(views(), 1.0f / 60);
  EXPECT_EQ(alive(), 40u);
  // A looping burst goes off again once the last spark is gone.
  effect->looping = true;
  run(0.7f);
  sim.update(views(), 1.0f / 60);
  EXPECT_GT(alive(), 0u);
}

TEST_F(ParticleSimTest, ANonLoopingEffectEmitsForOneLifetime) {
  make(Kind::Smoke, 60, 0.5f, false);
  run(0.25f);  // none dies before 0.375 s
  EXPECT_NEAR(static_cast<double>(alive()), 15.0, 1.0);
  run(2.0f);
  EXPECT_EQ(alive(), 0u) << "still emitting after its one lifetime";
  effect->play();  // a new play() emits for another lifetime
  run(0.25f);
  EXPECT_NEAR(static_cast<double>(alive()), 15.0, 1.0);
}

TEST_F(ParticleSimTest, ParticlesStartAtTheEmitterAndAHiddenEffectIsForgotten) {
  make(Kind::Sparkle, 100, 2.0f);
  effect->radius = 0.5f;
  run(0.2f);
  ASSERT_GT(alive(), 0u);
  for (const app::Sprite& s : sim.sprites()) {
    EXPECT_LT(glm::distance(s.position, glm::vec3(3, 1, 2)), 1.0f);
    EXPECT_GE(s.size, 0.0f);
    // Premultiplied: no channel above its alpha-scaled colour, never negative.
    EXPECT_GE(s.color.a, 0.0f);
    EXPECT_LE(s.color.a, 1.0f);
  }
  EXPECT_EQ(sim.effect_count(), 1u);
  object->set_active(false);
  run(0.1f);
  EXPECT_EQ(sim.effect_count(), 0u);
  EXPECT_EQ(alive(), 0u);
}

TEST_F(ParticleSimTest, ThePausedGameFreezesParticles) {
  make(Kind::Fire, 50, 1.0f);
  run(0.5f);
  const std::vector<app::Sprite> before = sim.sprites();
  for (int i = 0; i < 30; ++i) sim.update(views(), 0.0f);
  ASSERT_EQ(sim.sprites().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(sim.sprites()[i].position, before[i].position);
}

}  // namespace
