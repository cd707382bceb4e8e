#include "content/house/character_rig.h"

#include <algorithm>
#include <cmath>

#include "content/house/character_controller.h"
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
      rotation = glm::angleAxis(glm::radians(32.0f * stride_ * swing * side), glm::vec3(1, 0, 0));
      break;
    }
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
      }
      pitch_ = approach(pitch_, pitch, dt, 14.0f);
      roll_ = approach(roll_, roll, dt, 14.0f);
      rotation = glm::angleAxis(glm::radians(pitch_), glm::vec3(1, 0, 0)) *
                 glm::angleAxis(glm::radians(roll_ * inward), glm::vec3(0, 0, 1));
      break;
    }
  }
}

}  // namespace content::house
