#include "app/particle_sim.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using Kind = engine::ParticleEffect::Kind;

glm::vec4 rgba(const engine::Color& c) {
  return {c.r, c.g, c.b, c.a};
}

glm::vec4 lighter(const glm::vec4& c, float t) {
  return {glm::mix(glm::vec3(c), glm::vec3(1.0f), t), c.a};
}

}  // namespace

ParticleSim::ParticleSim(std::uint32_t seed) : rng_(seed == 0 ? 1 : seed) {}

float ParticleSim::uniform(float lo, float hi) {
  std::uniform_real_distribution<float> d(lo, hi);
  return d(rng_);
}

glm::vec3 ParticleSim::in_disc(float radius) {
  const float a = uniform(0, 6.2831853f);
  // The square root spreads points evenly over the area: half the radius encloses a quarter of the
  // disc, and a draw of 0.25 gives half the radius.
  const float r = radius * std::sqrt(uniform(0, 1));
  return {r * std::cos(a), 0, r * std::sin(a)};
}

glm::vec3 ParticleSim::in_ball(float radius) {
  // Draws from the surrounding cube until a point falls inside the ball, which fills about half of
  // it, so about two tries are needed on average.
  for (;;) {
    const glm::vec3 p{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    if (glm::dot(p, p) <= 1) return p * radius;
  }
}

void ParticleSim::update(const std::vector<EmitterView>& emitters, float dt) {
  dt = std::isfinite(dt) ? std::clamp(dt, 0.0f, 0.1f) : 0.0f;
  for (auto& [fx, e] : effects_) e.seen = false;

  for (const EmitterView& view : emitters) {
    if (!view.effect) continue;
    const engine::ParticleEffect& fx = *view.effect;
    auto it = effects_.find(&fx);
    if (it != effects_.end() && it->second.token.expired()) {
      effects_.erase(it);
      it = effects_.end();
    }
    if (it == effects_.end()) {
      it = effects_.emplace(&fx, Effect{}).first;
      it->second.token = fx.token();
    }
    Effect& e = it->second;
    e.seen = true;
    if (fx.playing() && fx.play_serial() != e.serial) {
      e.serial = fx.play_serial();
      start(e, fx, view.world);
    }

    // Age, move and retire what is there.
    for (Particle& p : e.particles) {
      p.age += dt;
      p.velocity.y -= p.gravity * dt;
      p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
      p.position += p.velocity * dt;
    }
    e.particles.erase(std::remove_if(e.particles.begin(), e.particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      e.particles.end());

    // Continuous kinds give birth while playing; a one-shot effect only for one lifetime.
    if (fx.playing() && fx.kind != Kind::Burst) {
      const bool emitting = fx.looping || e.emit_left > 0;
      if (!fx.looping) e.emit_left -= dt;
      if (emitting) {
        e.spawn_debt += std::max(0.0f, fx.rate) * dt;
        while (e.spawn_debt >= 1.0f) {
          e.spawn_debt -= 1.0f;
          spawn(e, fx, view.world);
        }
      }
    } else if (fx.playing() && fx.looping && e.particles.empty()) {
      start(e, fx, view.world);  // a looping burst goes off again once the last one is gone
    }
  }

  for (auto it = effects_.begin(); it != effects_.end();)
    it = it->second.seen ? std::next(it) : effects_.erase(it);

  sprites_.clear();
  for (const auto& [fx, e] : effects_) {
    for (const Particle& p : e.particles) {
      const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
      float size = glm::mix(p.size0, p.size1, t);
      if (p.twinkle) size *= std::sin(3.14159265f * t) * (0.75f + 0.25f * std::sin(p.age * 20.0f));
      glm::vec4 c = glm::mix(p.color0, p.color1, t);
      // Fade in over the first tenth so nothing pops into being.
      c.a *= std::min(1.0f, t * 10.0f);
      Sprite s;
      s.position = p.position;
      s.size = std::max(0.0f, size);
      s.color = {glm::vec3(c) * c.a, c.a * (1.0f - p.glow)};
      s.velocity = p.velocity;
      sprites_.push_back(s);
    }
  }
}

void ParticleSim::start(Effect& e, const engine::ParticleEffect& fx, const glm::mat4& world) {
  e.spawn_debt = 0;
  e.emit_left = std::max(0.0f, fx.lifetime);
  if (fx.kind != Kind::Burst) return;
  // For a burst, rate is a count and not a frequency: 40 gives 40 births at once, limited to 1000
  // and by the cap in spawn.
  const int count = static_cast<int>(std::lround(std::clamp(fx.rate, 0.0f, 1000.0f)));
  for (int i = 0; i < count; ++i) spawn(e, fx, world);
}

void ParticleSim::spawn(Effect& e, const engine::ParticleEffect& fx, const glm::mat4& world) {
  // At the cap the birth is dropped. The loop in update has already paid its debt, so none are
  // saved up for later.
  if (e.particles.size() >= kMaxPerEffect) return;
  const glm::vec3 origin = glm::vec3(world[3]);
  // The third column is the emitter's z axis, normalized to remove scale; a collapsed axis falls
  // back to world +z, as a zero vector cannot be normalized.
  const glm::vec3 forward = glm::length(glm::vec3(world[2])) > 1e-6f
                                ? glm::normalize(glm::vec3(world[2]))
                                : glm::vec3(0, 0, 1);
  const glm::vec4 color = rgba(fx.color);
  const float life = std::max(0.05f, fx.lifetime) * uniform(0.75f, 1.25f);
  const float size = std::max(0.0f, fx.size);
  Particle p{origin, glm::vec3(0), 0, life, size, size, color, color, 0, 0, 0, false};
  glm::vec4 faded = color;
  faded.a = 0;

  switch (fx.kind) {
    case Kind::Marker: {
      // A ring of motes drifting up: "come here".
      const float a = uniform(0, 6.2831853f);
      p.position += glm::vec3(std::cos(a), 0, std::sin(a)) * fx.radius;
      p.velocity = {0, fx.speed * uniform(0.4f, 0.8f), 0};
      p.size1 = size * 0.3f;
      p.color0 = lighter(color, 0.25f);
      p.color1 = faded;
      p.glow = 0.5f;
      break;
    }
    case Kind::Burst: {
      glm::vec3 dir = glm::normalize(in_ball(1.0f) + glm::vec3(0, 0.9f, 0));
      p.position += in_ball(fx.radius * 0.3f);
      p.velocity = dir * fx.speed * uniform(0.5f, 1.5f);
      p.gravity = 3.5f;
      p.drag = 1.2f;
      p.size1 = size * 0.2f;
      // A little colour jitter so a burst reads as confetti, not a blob.
      p.color0 = {
          glm::clamp(glm::vec3(color) + glm::vec3(uniform(-0.2f, 0.2f), uniform(-0.2f, 0.2f),
                                                  uniform(-0.2f, 0.2f)),
                     0.0f, 1.0f),
          color.a};
      p.color1 = {glm::vec3(p.color0), 0};
      p.glow = 0.3f;
      break;
    }
    case Kind::Sparkle:
      p.position += in_ball(fx.radius);
      p.velocity = in_ball(fx.speed * 0.2f);
      p.color0 = lighter(color, 0.5f);
      p.color1 = color;
      p.twinkle = true;
      p.glow = 0.8f;
      break;
    case Kind::Smoke: {
      p.position += in_disc(fx.radius);
      p.velocity =
          glm::vec3(uniform(-0.15f, 0.15f), fx.speed * uniform(0.4f, 0.7f), uniform(-0.15f, 0.15f));
      p.size0 = size * 0.6f;
      p.size1 = size * 2.6f;
      p.color0 = {glm::vec3(color), color.a * 0.55f};
      p.color1 = {glm::mix(glm::vec3(color), glm::vec3(0.85f), 0.4f), 0};
      p.drag = 0.5f;
      break;
    }
    case Kind::Fire:
      p.position += in_disc(fx.radius);
      p.velocity =
          glm::vec3(uniform(-0.1f, 0.1f), fx.speed * uniform(0.8f, 1.4f), uniform(-0.1f, 0.1f));
      // With a lifetime of 1 s, flames last from 0.525 to 0.875 s.
      p.life *= 0.7f;
      p.size0 = size * 1.2f;
      p.size1 = size * 0.25f;
      p.color0 = {glm::mix(glm::vec3(1.0f, 0.95f, 0.6f), glm::vec3(color), 0.3f), 1.0f};
      p.color1 = {glm::vec3(color) * glm::vec3(1.0f, 0.45f, 0.3f), 0.0f};
      p.glow = 0.7f;
      break;
    case Kind::Spray: {
      // A narrow cone along the emitter's forward axis (an extinguisher, a hose).
      const glm::vec3 jitter = in_ball(0.22f);
      p.position += in_ball(fx.radius * 0.2f);
      // The jitter is at most 0.22 long against a unit axis, so the cone's half-angle stays below
      // 13 degrees and the sum cannot be zero.
      p.velocity = glm::normalize(forward + jitter) * fx.speed * uniform(0.8f, 1.2f);
      p.gravity = 2.0f;
      p.drag = 0.6f;
      p.size0 = size * 0.5f;
      p.size1 = size * 2.2f;
      p.color0 = lighter(color, 0.4f);
      p.color1 = faded;
      break;
    }
  }
  e.particles.push_back(p);
}

}  // namespace app
