#pragma once
// The physics world: one Bullet dynamics world per engine World (y up, metres, gravity -9.81),
// reached through world.service<PhysicsWorld>(). It steps in the world's physics step, keeps
// bodies and objects in step with each other, reports trigger overlaps and answers casts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/service.h"

namespace engine {

class Collider;
class HingeJoint;
class RigidBody;
namespace detail {
struct PhysicsAccess;
}

// Physics layers are the objects' layers 0..31; a mask has bit n set for layer n.
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr std::uint32_t layer_bit(int layer) {
  return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

struct RaycastHit {
  glm::vec3 point{0.0f};   // on the surface hit
  glm::vec3 normal{0.0f};  // of that surface, pointing back at the caster
  float distance = 0;      // from the origin along the direction (sphere casts: of the centre)
  Collider* collider = nullptr;
};

// One trigger volume as the debug view draws it.
struct TriggerVolumeView {
  Collider* collider = nullptr;
  glm::vec3 center{0.0f};  // world placement of the shape
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 half_extents{0.0f};  // of the shape's own box
  glm::vec3 aabb_min{0.0f};
  glm::vec3 aabb_max{0.0f};
  int overlaps = 0;  // colliders inside it now
};

class PhysicsWorld : public Service {
 public:
  static constexpr int kLayers = 32;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // ---- Collision matrix: which layers touch. Everything touches by default. Trigger overlaps
  // go by each collider's own layer; contacts by the layer of a static collider's object and of
  // a body's own object (for all of its colliders).
  void set_layer_collision(int a, int b, bool collide);
  bool layer_collision(int a, int b) const;

  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& g);

  // ---- Queries. They see every change made since the last step (moves, new colliders). The
  // direction need not be unit length; a zero or non-finite direction, a negative or non-finite
  // distance or radius find nothing (logged once). Shapes that contain the origin are not hit.
  // Triggers are skipped unless asked for; layer_mask selects by each collider's own layer.
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float max_distance, std::uint32_t layer_mask = kAllLayers,
                                    bool hit_triggers = false);
  // Sweeps a sphere of `radius` from `origin`; the first collider it would touch. A shape the
  // sphere already overlaps is hit at distance 0 if the sweep goes into it, else not at all.
  std::optional<RaycastHit> spherecast(const glm::vec3& origin, float radius,
                                       const glm::vec3& direction, float max_distance,
                                       std::uint32_t layer_mask = kAllLayers);
  // Every collider that overlaps the sphere, each once, in no particular order.
  std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius,
                                        std::uint32_t layer_mask = kAllLayers,
                                        bool hit_triggers = false);

  // ---- Debug view: every live trigger volume with its world box.
  std::vector<TriggerVolumeView> trigger_volumes();
  // Trigger overlaps standing after the last step.
  std::size_t overlap_count() const;
  std::uint64_t step_count() const;

  // ---- The engine's hooks.
  // One Bullet step of exactly `step` seconds: transforms written by game code are applied,
  // the world steps, poses go back to the objects, then trigger exits and enters are delivered
  // (in that order, each pair sorted by when its colliders joined). A pair is a trigger and a
  // collider riding on a body other than the trigger's, overlapping at the poses after the
  // step (shapes, not boxes); a static collider never makes one, not even with a trigger that
  // rides on a body.
  // Each call reaches every component of both colliders' objects, and of their bodies' objects
  // when a collider sits below its body; the trigger side hears first. Handlers may destroy
  // objects, move them or switch colliders; a pair whose collider leaves is not told further.
  void on_physics_step(double step) override;
  void on_component_destroyed(Component& c) override;

 private:
  friend struct detail::PhysicsAccess;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
