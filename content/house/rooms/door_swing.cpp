#include "content/house/rooms/door_swing.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace content::house {

namespace {

engine::ControllerBuild build() {
  engine::ControllerBuilder b("Door");
  b.bool_param("openDoor").bool_param("inside");
  b.layer("Base").initial("Closed");
  b.state("Closed", 0);
  b.state("OpenInward", 0);
  b.state("OpenOutward", 0);
  b.transition("Closed", "OpenInward").when_true("openDoor");
  b.transition("Closed", "OpenOutward").when_true("inside");
  b.transition("OpenInward", "Closed").when_false("openDoor");
  b.transition("OpenOutward", "Closed").when_false("inside");
  return b.build();
}

}  // namespace

std::shared_ptr<const engine::ControllerDef> door_controller() {
  static const std::shared_ptr<const engine::ControllerDef> def = build().controller;
  return def;
}

void DoorSwing::on_start() {
  animator_ = object().get_component<engine::Animator>();
}

void DoorSwing::on_late_frame() {
  const engine::Animator* a = animator_.get();
  if (!a) return;
  float target = 0;
  if (a->is_in_state(0, "OpenInward"))
    target = open_degrees;
  else if (a->is_in_state(0, "OpenOutward"))
    target = -open_degrees;
  if (target == angle_) return;
  const float step = degrees_per_second * static_cast<float>(world().time().dt);
  angle_ = target > angle_ ? std::min(target, angle_ + step) : std::max(target, angle_ - step);
  for (const Leaf& leaf : leaves)
    if (leaf.hinge) leaf.hinge->set_local_euler({0, leaf.side * angle_, 0});
  if (engine::BoxCollider* box = shut.get()) box->set_enabled(angle_ == 0);
}

}  // namespace content::house
