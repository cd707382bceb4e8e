#pragma once
// Walk-and-turn locomotion of the character the player steers. The joystick's axes feed the
// character's animation controller; the stick's vertical axis drives the walk forward or back,
// a sideways push of more than half way turns the character at a fixed 45 degrees a second, and
// the walk animation's own displacement (root motion) becomes the rigid body's velocity.
//
// Frame order it relies on: the axes are sampled in the physics step, motion is set in the
// frame hook from the root motion of the last evaluated animation frame.

#include <glm/glm.hpp>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/rigid_body.h"

class PlayerController : public engine::Component {
 public:
  // Multiplier on the animation's displacement; the scene sets it (0 keeps the body still).
  float m_Speed = 0;

  // Run-time state, for whoever needs to look (tests, debug views).
  float horizontal() const { return m_Horizontal; }
  float vertical() const { return m_Vertical; }
  const glm::vec3& velocity() const { return m_Velocity; }  // the stick in world axes
  float turn_amount() const { return m_TurnAmount; }        // radians, atan2(x, z)
  float forward_amount() const { return m_ForwardAmount; }

 protected:
  // Resolves the rigid body and the animation controller on the character's own object.
  void on_start() override;
  // Once per physics step: reads "Horizontal" and "Vertical"; nothing else.
  void on_physics_step() override;
  // Once per frame: stick direction in world axes (at most length 1), turn and forward amounts,
  // body velocity from root motion (only when every component is finite, so never while the
  // frame step is 0), the "Vertical" and "Horizontal" parameters and the turn.
  void on_frame() override;

 private:
  float m_Horizontal = 0;
  float m_Vertical = 0;
  engine::Ref<engine::RigidBody> m_Rigidbody;
  engine::Ref<engine::Animator> m_Animator;
  glm::vec3 m_Velocity{0.0f};
  float m_TurnAmount = 0;
  float m_ForwardAmount = 0;
};
