/*
 * Answers axis queries by name from a list of registered sticks, held by references that can turn
 * empty. Lookup runs from the newest stick to the oldest and skips those gone or disabled; with no
 * match the axis reads 0.
 */
#include "platform/joystick/cross_platform_input.h"

#include <algorithm>
#include <cmath>

#include "platform/joystick/joystick.h"

namespace platform {

glm::vec2 clamp_to_unit_circle(glm::vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return glm::vec2(0.0f);
  const float len = glm::length(v);
  // (3, 4) has length 5 and becomes (0.6, 0.8); (0.3, 0.4) is inside the circle and stays as it
  // is.
  return len > 1.0f ? v / len : v;
}

Joystick* CrossPlatformInput::stick_for(std::string_view axis) const {
  for (auto it = sticks_.rbegin(); it != sticks_.rend(); ++it) {
    Joystick* s = it->get();
    if (s && s->is_active_and_enabled() && (s->horizontal_axis == axis || s->vertical_axis == axis))
      return s;
  }
  return nullptr;
}

float CrossPlatformInput::get_axis(std::string_view name) const {
  const Joystick* s = stick_for(name);
  if (!s) return 0.0f;
  const glm::vec2 v = s->value();
  const float a = s->horizontal_axis == name ? v.x : v.y;
  return std::clamp(a, -1.0f, 1.0f);
}

void CrossPlatformInput::set_stick(float x, float y) {
  held_ = clamp_to_unit_circle({x, y});
}

void CrossPlatformInput::add_stick(Joystick& stick) {
  // Removing first keeps a stick from being listed twice and moves a re-added one to the end,
  // where stick_for looks first.
  remove_stick(stick);
  sticks_.emplace_back(stick);
}

void CrossPlatformInput::remove_stick(Joystick& stick) {
  sticks_.erase(
      std::remove_if(sticks_.begin(), sticks_.end(),
                     [&](const engine::Ref<Joystick>& r) { return !r || r.get() == &stick; }),
      sticks_.end());
}

void CrossPlatformInput::on_component_destroyed(engine::Component& c) {
  if (auto* stick = dynamic_cast<Joystick*>(&c)) remove_stick(*stick);
}

}  // namespace platform
