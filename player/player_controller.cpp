/*
 * Samples the axes in the physics step and uses them in the frame hook, so a frame with no physics
 * step before it works from the last sample. The stick does not set the body's speed directly: it
 * feeds animator parameters, and the displacement the animation yields becomes the horizontal
 * velocity. Turning bypasses the body and rotates the object itself.
 */
#include "player/player_controller.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/object.h"
#include "engine/world.h"
#include "platform/joystick/cross_platform_input.h"

namespace {

constexpr float kTurnDegreesPerSecond = 45.0f;

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void PlayerController::on_start() {
  m_Rigidbody = object().get_component<engine::RigidBody>();
  m_Animator = object().get_component<engine::Animator>();
}

void PlayerController::on_physics_step() {
  const auto& axes = world().service<platform::CrossPlatformInput>();
  m_Horizontal = axes.get_axis("Horizontal");
  m_Vertical = axes.get_axis("Vertical");
}

void PlayerController::on_frame() {
  // World axes, not the character's: the stick's direction only names the walk and the turn.
  m_Velocity = m_Vertical * glm::vec3(0, 0, 1) + m_Horizontal * glm::vec3(1, 0, 0);
  // Axes of 1 and 1 have length 1.41 and become 0.71 each; a half push is shorter than 1 and keeps
  // its strength.
  if (glm::length(m_Velocity) > 1.0f) m_Velocity = glm::normalize(m_Velocity);
  // Straight ahead gives 0, full right about 1.57.
  m_TurnAmount = std::atan2(m_Velocity.x, m_Velocity.z);
  m_ForwardAmount = m_Velocity.z;

  const float t = static_cast<float>(world().time().dt);
  engine::Animator* animator = m_Animator.get();
  if (engine::RigidBody* body = m_Rigidbody.get(); body && animator) {
    // Dividing by the frame step makes a velocity: 0.05 units in 0.02 s at m_Speed 1 is 2.5 units
    // a second. The body's own y is kept, so a fall is not overridden.
    const glm::vec3 d = animator->root_motion_delta();
    // A zero step gives 0/0 or x/0: the finite test then keeps the body's velocity as it is.
    const glm::vec3 v(d.x * m_Speed / t, body->velocity().y, d.z * m_Speed / t);
    if (finite(v)) body->set_velocity(v);
  }
  if (animator) animator->set_float("Vertical", m_ForwardAmount);

  float turn = 0;
  bool turning = false;
  if (m_Horizontal > 0.5f && m_Horizontal <= 1.0f) {
    // A frame of 0.02 s turns the character 0.9 degrees.
    turn = kTurnDegreesPerSecond * t;
    turning = true;
  } else if (m_Horizontal >= -1.0f && m_Horizontal <= -0.5f) {
    turn = -kTurnDegreesPerSecond * t;
    turning = true;
  }
  if (animator) animator->set_float("Horizontal", turning ? m_TurnAmount : 0.0f);
  if (turning && turn != 0.0f) {
    engine::Object& o = object();
    // Multiplying on the right turns about the character's own up axis.
    o.set_rotation(o.rotation() * glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)));
  }
}
