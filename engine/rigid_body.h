#pragma once
// A rigid body: makes its object (and the colliders on it and below it) move under physics.
// Its centre of mass is the object's origin.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

namespace detail {
struct BodySlot;
struct PhysicsAccess;
}  // namespace detail

// Live (enabled, object active) it is simulated; every collider on its object or below that has
// no nearer body moves with it. After each physics step its pose is written to the object.
// Writing the object's transform (or an ancestor's) teleports the body before the next step or
// query, keeping its velocity. Disabled or destroyed, its colliders turn static.
class RigidBody : public Component {
 public:
  // Freeze flags: a frozen position axis neither moves nor is pushed along that world axis; a
  // frozen rotation axis never turns about it. Combine with |.
  enum Constraint : std::uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };

  // Kilograms; not positive or not finite: logged and ignored.
  float mass() const { return mass_; }
  void set_mass(float mass);

  // A kinematic body is moved only by its object's transform (or move_position) and pushes
  // dynamic bodies without being pushed back.
  bool is_kinematic() const { return is_kinematic_; }
  void set_kinematic(bool kinematic);

  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use);

  // Metres a second, world axes. Setting zeroes the frozen axes and wakes the body. A
  // non-finite value is logged and ignored.
  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& v);
  // Radians a second about the world axes.
  glm::vec3 angular_velocity() const;
  void set_angular_velocity(const glm::vec3& w);

  std::uint32_t constraints() const { return constraints_; }
  // Takes effect at once: a frozen axis also loses its velocity, so FreezeAll stops the body
  // dead, gravity or not.
  void set_constraints(std::uint32_t constraints);

  // Fraction of speed lost a second, 0..1 (linear and angular).
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);

  // Impulse (kg·m/s) at the centre of mass, applied at once; a force (N) acts during the next
  // physics step only. Ignored while the body is not live or is kinematic.
  void add_impulse(const glm::vec3& impulse);
  void add_force(const glm::vec3& force);

  // Kinematic bodies: sweep to `position` during the next step (pushing what is in the way);
  // the object arrives there after that step. Dynamic bodies: a teleport.
  void move_position(const glm::vec3& position);

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend struct detail::PhysicsAccess;
  void changed();

  float mass_ = 1.0f;
  bool is_kinematic_ = false;
  bool use_gravity_ = true;
  std::uint32_t constraints_ = FreezeNone;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angular_velocity_{0.0f};
  detail::BodySlot* slot_ = nullptr;
};

}  // namespace engine
