#include "content/house/characters/character_rig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/house/characters/character_controller.h"
#include "engine/render.h"

namespace content::house {

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kPi = 3.14159265f;

// 0 at the ends of a gesture, 1 in its middle, easing both ways.
float hump(float t) {
  return std::sin(kPi * std::clamp(t, 0.0f, 1.0f));
}

bool shows_mesh(const engine::Object& o) {
  if (!o.active_in_hierarchy()) return false;
  if (auto* m = o.get_component<engine::MeshRenderer>(); m && m->enabled()) return true;
  for (const auto& c : o.children())
    if (shows_mesh(*c)) return true;
  return false;
}

float approach(float value, float target, float dt, float rate) {
  return value + (target - value) * std::min(1.0f, dt * rate);
}

// The shortest turn that takes direction `a` onto direction `b` (both of length 1).
glm::quat turn_between(glm::vec3 a, glm::vec3 b) {
  const float d = glm::dot(a, b);
  if (d < -0.9999f) return glm::angleAxis(kPi, glm::vec3(1, 0, 0));
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

bool climbing(const std::string& state) {
  return state == "ClimbUp" || state == "ClimbDown";
}

}  // namespace

bool CharacterRig::holding() {
  engine::Object* hands = hands_.get();
  if (!hands) return false;
  for (const auto& c : hands->children())
    if (shows_mesh(*c)) return true;
  return false;
}

bool CharacterRig::gesture_arm(const engine::AnimatorStateInfo& s, float& pitch,
                               float& roll) const {
  const float t = std::clamp(s.normalized_time, 0.0f, 1.0f);
  const bool left = part_ == Part::LeftArm;
  if (s.name == "Pick") {
    // Both hands out to the thing and back in.
    pitch = -20.0f - 60.0f * hump(t);
    roll = 12.0f * hump(t);
  } else if (s.name == "Knock") {
    // The right hand raps three times; the left stays where it was.
    if (left) return false;
    const float up = hump(std::clamp((t - 0.05f) / 0.9f, 0.0f, 1.0f));
    pitch = -95.0f * std::min(1.0f, up * 2.0f) + 14.0f * std::sin(t * 3.0f * kTwoPi) * up;
    roll = 8.0f * up;
  } else if (s.name == "Make") {
    // Both hands over the pan, the right one stirring round.
    const float a = t * 5.0f * kTwoPi;
    pitch = left ? -55.0f : -55.0f + 10.0f * std::sin(a);
    roll = left ? 18.0f : 22.0f + 8.0f * std::cos(a);
  } else if (s.name == "Craft") {
    // The right hand keeps the extinguisher at the side; the left points the hose ahead,
    // shaking with the jet.
    if (!left) return false;
    pitch = -70.0f + 2.0f * std::sin(s.normalized_time * 9.0f * kTwoPi);
    roll = 10.0f;
  } else {
    return false;
  }
  return true;
}

glm::quat CharacterRig::reach(const engine::Animator& a, const glm::quat& pose) const {
  const engine::IkGoalState& goal =
      a.ik_goal(part_ == Part::LeftArm ? engine::IkGoal::LeftHand : engine::IkGoal::RightHand);
  const engine::Object* model = object().parent();
  if (goal.position_weight <= 0 || !model) return pose;
  // In the model's frame, where the arm hangs from its shoulder along -y.
  const glm::vec3 to = model->inverse_transform_point(goal.position) - object().local_position();
  if (glm::length(to) < 1e-4f) return pose;
  const glm::quat aim = turn_between({0, -1, 0}, glm::normalize(to));
  return glm::slerp(pose, aim, goal.position_weight);
}

glm::quat CharacterRig::look(const engine::Animator& a) const {
  const engine::LookAtState& at = a.look_at();
  const engine::Object* model = object().parent();
  if (at.weight <= 0 || !model) return glm::quat(1, 0, 0, 0);
  const glm::vec3 to = model->inverse_transform_point(at.position) - object().local_position();
  if (glm::length(to) < 1e-4f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 d = glm::normalize(to);
  // A neck turns only so far.
  const float yaw = std::clamp(std::atan2(d.x, d.z), -1.1f, 1.1f);
  const float pitch = std::clamp(-std::asin(std::clamp(d.y, -1.0f, 1.0f)), -0.6f, 0.6f);
  const glm::quat turn =
      glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
  return glm::slerp(glm::quat(1, 0, 0, 0), turn, at.weight);
}

void CharacterRig::update_pose(float dt) {
  if (!looked_) {
    looked_ = true;
    if (engine::Object* up = object().parent()) {
      animator_ = up->get_component_in_parent<engine::Animator>();
      // The arms hang below the model, which holds the hands' holder; the body is the model.
      engine::Object* model = part_ == Part::Body ? &object() : up;
      if (part_ == Part::RightArm) hands_ = model->find("Hands");
    }
  }
  engine::Animator* a = animator_.get();
  engine::AnimatorStateInfo s;
  float target = 0;
  float phase = 0;
  const float held = holding() ? 1.0f : 0.0f;
  float carry = 0;
  if (a) {
    s = a->current_state(0);
    const float push = std::min(1.0f, std::fabs(a->get_float("Vertical")) * 1.3f);
    // One stride cycle per pass of the walk clip, so the feet keep pace with the root motion.
    if (s.name == "WalkForward") {
      target = push;
      phase = s.normalized_time * kTwoPi;
    } else if (s.name == "WalkBack") {
      target = 0.7f * push;
      phase = -s.normalized_time * kTwoPi;
    } else if (s.name == "TurnRight" || s.name == "TurnLeft") {
      target = 0.3f;
      phase = s.normalized_time * 2.0f * kTwoPi;
    } else if (climbing(s.name)) {
      // One rung a pass of the climbing clip; down is the same steps the other way.
      target = 1.0f;
      phase = (s.name == "ClimbUp" ? 1.0f : -1.0f) * s.normalized_time * kTwoPi;
    }
    if (a->layer_count() > kCarryLayer && a->is_in_state(kCarryLayer, "Carry"))
      carry = a->get_layer_weight(kCarryLayer);
  }
  stride_ = approach(stride_, target, dt, 8.0f);
  hold_ = approach(hold_, held, dt, 10.0f);
  carry_ = approach(carry_, carry, dt, 10.0f);
  breath_ += dt;

  const float swing = std::sin(phase);
  switch (part_) {
    case Part::Body: {
      // A bob twice a stride, a slight lean into the walk (more over a gesture's work), and
      // breathing at rest.
      float lean = 0;
      if (s.name == "Pick") lean = 16.0f * hump(s.normalized_time);
      if (s.name == "Make") lean = 7.0f;
      lean_ = approach(lean_, lean, dt, 12.0f);
      position = {0,
                  0.035f * stride_ * std::fabs(std::cos(phase)) +
                      0.006f * std::sin(breath_ * 2.2f) * (1 - stride_),
                  0};
      rotation = glm::angleAxis(glm::radians(4.0f * stride_ + lean_), glm::vec3(1, 0, 0));
      break;
    }
    case Part::LeftLeg:
    case Part::RightLeg: {
      const float side = part_ == Part::LeftLeg ? 1.0f : -1.0f;
      // A climber lifts each knee to the next rung instead of swinging the leg back.
      const float angle = climbing(s.name) ? -20.0f - 25.0f * swing * side : 32.0f * swing * side;
      rotation = glm::angleAxis(glm::radians(angle * stride_), glm::vec3(1, 0, 0));
      break;
    }
    case Part::Head:
      rotation = a ? look(*a) : glm::quat(1, 0, 0, 0);
      break;
    case Part::LeftArm:
    case Part::RightArm: {
      const bool left = part_ == Part::LeftArm;
      const float side = left ? -1.0f : 1.0f;
      const float inward = left ? 1.0f : -1.0f;  // roll that brings the hand to the middle
      // Walking swings the arms, which hang a little out at rest; a held copy keeps the right
      // arm still, a little ahead and out; the carrying pose brings both hands out in front.
      const float free = (1.0f - hold_) * (1.0f - carry_);
      float pitch = 28.0f * stride_ * swing * side * free - 25.0f * hold_ - 60.0f * carry_;
      float roll = -6.0f * free - 12.0f * hold_ + 14.0f * carry_;
      float gesture_pitch = 0, gesture_roll = 0;
      if (gesture_arm(s, gesture_pitch, gesture_roll)) {
        pitch = gesture_pitch;
        roll = gesture_roll;
      } else if (climbing(s.name)) {
        // Hand over hand up the rails.
        pitch = -150.0f + 22.0f * swing * side;
        roll = 8.0f;
      }
      pitch_ = approach(pitch_, pitch, dt, 14.0f);
      roll_ = approach(roll_, roll, dt, 14.0f);
      rotation = glm::angleAxis(glm::radians(pitch_), glm::vec3(1, 0, 0)) *
                 glm::angleAxis(glm::radians(roll_ * inward), glm::vec3(0, 0, 1));
      if (a) rotation = reach(*a, rotation);
      break;
    }
  }
}

}  // namespace content::house
