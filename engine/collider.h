#pragma once
// Colliders: the shapes the physics world knows. A collider on an object that has a rigid body
// (or under an ancestor that has one) moves with that body; any other collider is static.
// Triggers take no part in contacts; the physics world reports what overlaps them instead.

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderSlot;
struct PhysicsAccess;
}  // namespace detail

// Base of the three shapes. Enabled (Component::set_enabled) with its object active, it is part
// of the physics world from then on; disabled, deactivated or destroyed, it leaves at once and
// every trigger overlap it had ends without an exit call. Every setter may be called at any
// time and takes effect before the next physics step or query. The object's scale (including
// its ancestors') scales the shape; the centre is in the object's own frame.
class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule };

  virtual Kind kind() const = 0;

  bool is_trigger() const { return is_trigger_; }
  void set_trigger(bool trigger);

  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);  // non-finite: logged and ignored

  // Surface response. A body made of several colliders uses the first one's.
  float friction() const { return friction_; }
  void set_friction(float friction);  // clamped to >= 0
  float bounciness() const { return bounciness_; }
  void set_bounciness(float bounciness);  // clamped to 0..1

  // The enabled rigid body on this object or its nearest ancestor that has one; null for a
  // static collider.
  RigidBody* attached_rigidbody() const;

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  // A shape value changed: the physics world rebuilds this collider before its next use.
  void shape_changed();
  bool check_finite(const glm::vec3& v, const char* what) const;
  bool check_size(float v, const char* what) const;
  // For constructors, which have no object to name yet: a bad value keeps the default and the
  // complaint is logged when the collider first joins the world.
  void init_center(const glm::vec3& center);
  bool init_size(float v);
  bool init_size(const glm::vec3& v);

 private:
  friend struct detail::PhysicsAccess;

  bool is_trigger_ = false;
  glm::vec3 center_{0.0f};
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  bool bad_init_ = false;
  detail::ColliderSlot* slot_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f));

  Kind kind() const override { return Kind::Box; }
  // Edge lengths in the object's own frame; negative or non-finite: logged and ignored.
  const glm::vec3& size() const { return size_; }
  void set_size(const glm::vec3& size);

 private:
  glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const glm::vec3& center = glm::vec3(0.0f));

  Kind kind() const override { return Kind::Sphere; }
  // Scaled by the largest axis of the object's scale.
  float radius() const { return radius_; }
  void set_radius(float radius);  // negative or non-finite: logged and ignored

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, const glm::vec3& center = glm::vec3(0.0f));

  Kind kind() const override { return Kind::Capsule; }
  float radius() const { return radius_; }
  void set_radius(float radius);
  // Whole length along the axis, caps included; below 2 × radius the capsule is a sphere.
  float height() const { return height_; }
  void set_height(float height);
  Axis axis() const { return axis_; }
  void set_axis(Axis axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis axis_ = Axis::Y;
};

}  // namespace engine
