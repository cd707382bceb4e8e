#pragma once
// The named axes the game reads, from whichever on-screen stick is active. Game code asks
// `world.service<platform::CrossPlatformInput>().get_axis("Horizontal")`; the keyboard and the
// gamepad reach the axes only through an active stick, so with no stick showing every axis is 0.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/service.h"

namespace platform {

class Joystick;

class CrossPlatformInput : public engine::Service {
 public:
  explicit CrossPlatformInput(engine::World& world) : engine::Service(world) {}

  // The axis from the stick that publishes it, -1..1: its value's x for its horizontal axis
  // name, y for its vertical one. 0 when no active, enabled stick publishes that name. With more
  // than one such stick, the one enabled last is heard. Read fresh at every call.
  float get_axis(std::string_view name) const;
  // The stick that get_axis(name) reads, or null.
  Joystick* stick_for(std::string_view axis) const;

  // The automation driver's hold: whichever stick is active reads (x, y) until changed, across
  // character switches and scene loads; (0, 0) lets go. Clamped to the unit circle; a value that
  // is not finite reads as 0. A drag on the stick or the stick's own set_stick comes first.
  void set_stick(float x, float y);
  glm::vec2 held_stick() const { return held_; }

  // For Joystick: it joins while active and enabled.
  void add_stick(Joystick& stick);
  void remove_stick(Joystick& stick);

  void on_component_destroyed(engine::Component& c) override;

 private:
  std::vector<engine::Ref<Joystick>> sticks_;  // in the order they were enabled
  glm::vec2 held_{0.0f};
};

// Clamps to the unit circle; anything not finite becomes 0.
glm::vec2 clamp_to_unit_circle(glm::vec2 v);

}  // namespace platform
