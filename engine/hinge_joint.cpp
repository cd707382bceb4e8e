/*
 * Holds a hinge's settings and forwards changes to physics while the joint has a slot. Setters
 * validate, store and call changed(): a new body, anchor or axis rebuilds the joint, while limits
 * are applied to the existing one, so rewriting them does not take a new zero angle.
 */
#include "engine/hinge_joint.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/physics_internal.h"
#include "engine/rigid_body.h"

namespace engine {

void HingeJoint::on_enable() {
  detail::joint_changed(*this);
}

void HingeJoint::on_disable() {
  detail::joint_left(*this);
}

void HingeJoint::on_destroy() {
  detail::joint_left(*this);
}

void HingeJoint::changed(bool rebuild) {
  // Without a slot there is nothing to update; the stored value is enough.
  if (!slot_) return;
  if (rebuild)
    detail::joint_changed(*this);
  else
    detail::apply_joint_limits(*slot_, *this);
}

void HingeJoint::set_connected_body(RigidBody* body) {
  connected_ = Ref<RigidBody>(body);
  changed(true);
}

void HingeJoint::set_anchor(const glm::vec3& anchor) {
  if (!(std::isfinite(anchor.x) && std::isfinite(anchor.y) && std::isfinite(anchor.z))) {
    log("HingeJoint anchor of " + object().name() + " must be finite; kept");
    return;
  }
  anchor_ = anchor;
  changed(true);
}

void HingeJoint::set_axis(const glm::vec3& axis) {
  const float len = glm::length(axis);
  // One NaN or infinite component makes the length non-finite, so this covers all three. A tiny
  // length is refused because the division below needs a usable divisor.
  if (!std::isfinite(len) || len < 1e-6f) {
    log("HingeJoint axis of " + object().name() + " must be a finite, non-zero vector; kept");
    return;
  }
  axis_ = axis / len;
  changed(true);
}

void HingeJoint::set_limits(const JointLimits& limits) {
  // All five values are checked before anything is stored, so a rejected call leaves the old
  // limits whole.
  const float values[] = {limits.min, limits.max, limits.bounciness, limits.bounce_min_velocity,
                          limits.contact_distance};
  for (float v : values)
    if (!std::isfinite(v)) {
      log("HingeJoint limits of " + object().name() + " must be finite; kept");
      return;
    }
  JointLimits l = limits;
  // Clamping comes before the order check: 190 to 200 becomes 180 to 180 and is accepted, while
  // 170 to -170 is refused.
  l.min = std::clamp(l.min, -180.0f, 180.0f);
  l.max = std::clamp(l.max, -180.0f, 180.0f);
  if (l.min > l.max) {
    log("HingeJoint limits of " + object().name() + " have min above max; kept");
    return;
  }
  l.bounciness = std::clamp(l.bounciness, 0.0f, 1.0f);
  l.bounce_min_velocity = std::max(0.0f, l.bounce_min_velocity);
  limits_ = l;
  changed(false);
}

void HingeJoint::set_use_limits(bool use) {
  if (use == use_limits_) return;
  use_limits_ = use;
  changed(false);
}

float HingeJoint::angle() const {
  // A slot may exist without a built hinge, so both are tested.
  if (!slot_ || !slot_->hinge) return 0;
  return glm::degrees(slot_->hinge->getHingeAngle());
}

}  // namespace engine
