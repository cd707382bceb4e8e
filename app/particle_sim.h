#pragma once
// The particle effects, simulated by the shell: the game only plays and stops them, so the
// sprites live here, in world space, each effect's kind deciding how they are born and move.
// The simulation has its own random numbers: drawing must never disturb the game's.

#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/scene_view.h"

namespace app {

struct Sprite {
  glm::vec3 position{0.0f};
  float size = 0;            // diameter in metres
  glm::vec4 color{0};        // premultiplied; alpha below rgb makes it glow (added light)
  glm::vec3 velocity{0.0f};  // metres a second: how fast it crosses the picture
};

class ParticleSim {
 public:
  static constexpr std::size_t kMaxPerEffect = 1500;

  explicit ParticleSim(std::uint32_t seed = 1);

  // Advances every listed emitter by `dt` seconds: playing effects give birth at their rate (a
  // burst all at once on each play()), particles age and die after their lifetime. An effect
  // missing from the list (its object went inactive, it was destroyed) is forgotten with its
  // particles.
  void update(const std::vector<EmitterView>& emitters, float dt);
  // The living particles as sprites, rebuilt by update().
  const std::vector<Sprite>& sprites() const { return sprites_; }
  std::size_t effect_count() const { return effects_.size(); }

 private:
  struct Particle {
    glm::vec3 position, velocity;
    float age, life, size0, size1;
    glm::vec4 color0, color1;  // straight alpha; .w of the glow mix kept in glow
    float glow;                // 0 normal, 1 fully additive
    float gravity, drag;
    bool twinkle;
  };
  struct Effect {
    std::weak_ptr<char> token;  // tells a freed effect from a new one at the same address
    std::uint64_t serial = 0;
    float spawn_debt = 0;
    float emit_left = 0;  // seconds of emission left for a non-looping effect
    std::vector<Particle> particles;
    bool seen = false;
  };

  void start(Effect& e, const engine::ParticleEffect& fx, const glm::mat4& world);
  void spawn(Effect& e, const engine::ParticleEffect& fx, const glm::mat4& world);
  float uniform(float lo, float hi);
  glm::vec3 in_disc(float radius);
  glm::vec3 in_ball(float radius);

  std::unordered_map<const engine::ParticleEffect*, Effect> effects_;
  std::vector<Sprite> sprites_;
  std::minstd_rand rng_;
};

}  // namespace app
