#pragma once
// A hinge: holds its object's rigid body to another body (or to the world) so that it only
// turns about one axis, optionally between two angle limits that can be rewritten while it runs.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {

class RigidBody;
namespace detail {
struct JointSlot;
struct PhysicsAccess;
}  // namespace detail

// Angle limits of a hinge, in degrees about its axis (right hand), measured from the pose the
// two bodies had when the joint went live. min <= max, both within -180..180.
struct JointLimits {
  float min = 0;
  float max = 0;
  float bounciness = 0;           // 0: stops dead at a limit; 1: bounces back at full speed
  float bounce_min_velocity = 0;  // degrees a second; slower hits never bounce
  float contact_distance = 0;     // carried along; the solver has no use for it
};

// Needs a live RigidBody on its own object; until it has one it does nothing (logged once).
// The joint is built, and its zero angle taken, when it goes live or after its anchor, axis or
// connected body change.
class HingeJoint : public Component {
 public:
  // The other side: a body, or null (the default) for the fixed world.
  RigidBody* connected_body() const { return connected_.get(); }
  void set_connected_body(RigidBody* body);

  // In the object's own frame (scale applies to the anchor). A zero axis is logged and ignored.
  const glm::vec3& anchor() const { return anchor_; }
  void set_anchor(const glm::vec3& anchor);
  const glm::vec3& axis() const { return axis_; }
  void set_axis(const glm::vec3& axis);

  // Applied at once while live; every field reads back as written. Limits outside -180..180
  // are clamped; min above max is logged and the old limits stay.
  const JointLimits& limits() const { return limits_; }
  void set_limits(const JointLimits& limits);
  bool use_limits() const { return use_limits_; }
  void set_use_limits(bool use);

  // Current angle in degrees (0 while the joint is not built).
  float angle() const;

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend struct detail::PhysicsAccess;
  void changed(bool rebuild);

  Ref<RigidBody> connected_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 axis_{1.0f, 0.0f, 0.0f};
  JointLimits limits_;
  bool use_limits_ = false;
  detail::JointSlot* slot_ = nullptr;
};

}  // namespace engine
