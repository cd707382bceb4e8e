#include "content/house/character_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace content::house {

namespace {

constexpr float kTwoPi = 6.28318531f;

}  // namespace

void CharacterRig::update_pose(float dt) {
  if (!looked_) {
    looked_ = true;
    if (engine::Object* up = object().parent())
      animator_ = up->get_component_in_parent<engine::Animator>();
  }
  engine::Animator* a = animator_.get();
  float target = 0;
  float phase = 0;
  if (a) {
    const engine::AnimatorStateInfo s = a->current_state(0);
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
  }
  stride_ += (target - stride_) * std::min(1.0f, dt * 8.0f);
  breath_ += dt;

  const float swing = std::sin(phase);
  switch (part_) {
    case Part::Body:
      // A bob twice a stride, a slight lean into the walk, and breathing at rest.
      position = {0,
                  0.035f * stride_ * std::fabs(std::cos(phase)) +
                      0.006f * std::sin(breath_ * 2.2f) * (1 - stride_),
                  0};
      rotation = glm::angleAxis(glm::radians(4.0f * stride_), glm::vec3(1, 0, 0));
      break;
    case Part::LeftLeg:
    case Part::RightLeg: {
      const float side = part_ == Part::LeftLeg ? 1.0f : -1.0f;
      rotation = glm::angleAxis(glm::radians(32.0f * stride_ * swing * side), glm::vec3(1, 0, 0));
      break;
    }
    case Part::LeftArm:
    case Part::RightArm: {
      const float side = part_ == Part::LeftArm ? -1.0f : 1.0f;
      const float lift = part_ == Part::LeftArm ? -6.0f : 6.0f;  // arms hang a little out
      rotation = glm::angleAxis(glm::radians(28.0f * stride_ * swing * side), glm::vec3(1, 0, 0)) *
                 glm::angleAxis(glm::radians(lift), glm::vec3(0, 0, 1));
      break;
    }
  }
}

}  // namespace content::house
