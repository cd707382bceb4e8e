#include "platform/joystick/joystick.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/picture_watch.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/joystick/cross_platform_input.h"

namespace platform {

namespace {

glm::vec2 centre_of(const engine::UiRect& r) {
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Exactly (0, 0) means let go, so even the slightest push still counts as a hold.
bool nonzero(glm::vec2 v) {
  return v.x != 0.0f || v.y != 0.0f;
}

}  // namespace

const engine::Widget* Joystick::area() const {
  return object().get_component<engine::Widget>();
}

void Joystick::fold_look(engine::LookDigest& digest) const {
  digest.add(value());
  digest.add(range);
  digest.add(handle.get());
}

glm::vec2 Joystick::value() const {
  if (!is_active_and_enabled()) return glm::vec2(0.0f);
  engine::World& w = world();

  if (const engine::Widget* a = area()) {
    if (auto* ui = w.find_service<engine::UiSystem>()) {
      if (auto pointer = ui->held_pointer_on(object())) {
        // The finger is on the screen, the area and the range are as built: the finger goes
        // back through the area's placement.
        const glm::vec2 p = ui->placement_of(object()).unapply(*pointer);
        const glm::vec2 c = centre_of(a->rect);
        // Screen heights both ways, and y flipped: up on the screen is forward.
        const glm::vec2 d((p.x - c.x) * engine::kUiAspect, c.y - p.y);
        return clamp_to_unit_circle(d / std::max(range, 1e-4f));
      }
    }
  }
  if (nonzero(held_)) return held_;
  if (auto* axes = w.find_service<CrossPlatformInput>(); axes && nonzero(axes->held_stick()))
    return axes->held_stick();
  if (auto* input = w.find_service<engine::Input>()) {
    const glm::vec2 keys = input->keyboard_stick();
    const glm::vec2 pad = input->gamepad_stick();
    return glm::length(pad) > glm::length(keys) ? pad : keys;
  }
  return glm::vec2(0.0f);
}

void Joystick::set_stick(float x, float y) {
  held_ = clamp_to_unit_circle({x, y});
}

void Joystick::on_created() {
  // The area is a control though no button owns it: pressed over a finger's size at least.
  if (auto* a = object().get_component<engine::Widget>()) a->drag_area = true;
}

void Joystick::on_enable() {
  world().service<CrossPlatformInput>().add_stick(*this);
}

void Joystick::on_disable() {
  // find, not make: this also runs while the world tears down.
  if (auto* axes = world().find_service<CrossPlatformInput>()) axes->remove_stick(*this);
  place_handle(glm::vec2(0.0f));
}

void Joystick::on_late_frame() {
  place_handle(value());
}

void Joystick::place_handle(glm::vec2 v) {
  engine::Widget* knob = handle.get();
  const engine::Widget* a = area();
  // Moving the area itself would shift the centre that drags are measured from.
  if (!knob || !a || knob == a) return;
  const glm::vec2 c = centre_of(a->rect);
  const float r = std::max(range, 0.0f);
  // Dividing by the aspect undoes value()'s scaling; half the knob's size goes from its centre to
  // its corner.
  knob->rect.x = c.x + v.x * r / engine::kUiAspect - knob->rect.w * 0.5f;
  knob->rect.y = c.y - v.y * r - knob->rect.h * 0.5f;
}

}  // namespace platform
