/*
 * Keeps a body's settings in fields and forwards them to its Bullet body while slot_ holds one.
 * Mass, kinematic and gravity changes go through changed(), which reports them to the physics
 * side; velocities, damping, constraints, impulses and forces act on the Bullet body directly.
 * Without one, setters only store, while impulses and forces are dropped.
 */
#include "engine/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/physics_internal.h"

namespace engine {

namespace {
bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// first_flag picks the group of three bits: with FreezeRotationX (1 << 3), i = 1 tests 1 << 4,
// FreezeRotationY, and zeroes v.y.
glm::vec3 without_frozen(glm::vec3 v, std::uint32_t constraints, std::uint32_t first_flag) {
  for (int i = 0; i < 3; ++i)
    if (constraints & (first_flag << i)) v[i] = 0;
  return v;
}
}  // namespace

void RigidBody::on_enable() {
  detail::body_changed(*this);
}

void RigidBody::on_disable() {
  detail::body_left(*this);
}

void RigidBody::on_destroy() {
  detail::body_left(*this);
}

void RigidBody::changed() {
  // Without a slot there is nothing to update; the fields keep the new value and on_enable reports
  // the body later.
  if (slot_) detail::body_changed(*this);
}

void RigidBody::set_mass(float mass) {
  if (!std::isfinite(mass) || mass <= 0) {
    log("RigidBody mass of " + object().name() + " must be positive and finite; kept");
    return;
  }
  mass_ = mass;
  changed();
}

void RigidBody::set_kinematic(bool kinematic) {
  if (kinematic == is_kinematic_) return;
  // The motion it had goes on when it turns dynamic again.
  if (slot_ && slot_->rb && !is_kinematic_) {
    // Must come before is_kinematic_ flips, since the test above reads the old mode: only a body
    // leaving dynamic mode has its motion saved.
    velocity_ = detail::to_glm(slot_->rb->getLinearVelocity());
    angular_velocity_ = detail::to_glm(slot_->rb->getAngularVelocity());
  }
  is_kinematic_ = kinematic;
  changed();
}

void RigidBody::set_use_gravity(bool use) {
  if (use == use_gravity_) return;
  use_gravity_ = use;
  changed();
}

glm::vec3 RigidBody::velocity() const {
  // Stepping changes the velocity inside Bullet, so its body is asked first; the field answers
  // only when there is none.
  if (slot_ && slot_->rb) return detail::to_glm(slot_->rb->getLinearVelocity());
  return velocity_;
}

void RigidBody::set_velocity(const glm::vec3& v) {
  if (!finite(v)) {
    log("RigidBody velocity of " + object().name() + " must be finite; kept");
    return;
  }
  velocity_ = without_frozen(v, constraints_, FreezePositionX);
  if (slot_ && slot_->rb && !is_kinematic_) {
    slot_->rb->setLinearVelocity(detail::to_bt(velocity_));
    // Bullet does not move a sleeping body, so a new velocity alone would have no effect.
    slot_->rb->activate(true);
  }
}

glm::vec3 RigidBody::angular_velocity() const {
  if (slot_ && slot_->rb) return detail::to_glm(slot_->rb->getAngularVelocity());
  return angular_velocity_;
}

void RigidBody::set_angular_velocity(const glm::vec3& w) {
  if (!finite(w)) {
    log("RigidBody angular velocity of " + object().name() + " must be finite; kept");
    return;
  }
  angular_velocity_ = without_frozen(w, constraints_, FreezeRotationX);
  if (slot_ && slot_->rb && !is_kinematic_) {
    slot_->rb->setAngularVelocity(detail::to_bt(angular_velocity_));
    slot_->rb->activate(true);
  }
}

void RigidBody::set_constraints(std::uint32_t constraints) {
  constraints_ = constraints & FreezeAll;
  // The stored velocities are cleared too, so motion on a frozen axis cannot come back from the
  // fields.
  velocity_ = without_frozen(velocity_, constraints_, FreezePositionX);
  angular_velocity_ = without_frozen(angular_velocity_, constraints_, FreezeRotationX);
  if (slot_ && slot_->rb && !is_kinematic_) detail::apply_constraints(*slot_->rb, constraints_);
}

void RigidBody::set_drag(float drag) {
  // std::clamp would let NaN through, so it is turned away first; a finite 1.5 is stored as 1.
  if (!std::isfinite(drag)) return;
  drag_ = std::clamp(drag, 0.0f, 1.0f);
  // Bullet sets both dampings in one call, so the unchanged one is passed along.
  if (slot_ && slot_->rb) slot_->rb->setDamping(drag_, angular_drag_);
}

void RigidBody::set_angular_drag(float drag) {
  if (!std::isfinite(drag)) return;
  angular_drag_ = std::clamp(drag, 0.0f, 1.0f);
  if (slot_ && slot_->rb) slot_->rb->setDamping(drag_, angular_drag_);
}

void RigidBody::add_impulse(const glm::vec3& impulse) {
  if (!finite(impulse) || !slot_ || !slot_->rb || is_kinematic_) return;
  slot_->rb->applyCentralImpulse(detail::to_bt(impulse));
  slot_->rb->activate(true);
}

void RigidBody::add_force(const glm::vec3& force) {
  if (!finite(force) || !slot_ || !slot_->rb || is_kinematic_) return;
  slot_->rb->applyCentralForce(detail::to_bt(force));
  slot_->rb->activate(true);
}

void RigidBody::move_position(const glm::vec3& position) {
  if (!finite(position)) {
    log("RigidBody move of " + object().name() + " must be to a finite position; ignored");
    return;
  }
  if (!is_kinematic_ || !slot_) {
    object().set_position(position);
    return;
  }
  // Only records the target, with the object's rotation as it is now; a second call overwrites the
  // first.
  slot_->kinematic_target =
      btTransform(detail::to_bt(object().rotation()), detail::to_bt(position));
}

}  // namespace engine
