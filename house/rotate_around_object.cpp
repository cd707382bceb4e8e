#include "house/rotate_around_object.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

void RotateAroundObject::on_frame() {
  const engine::Object* centre = player.get();
  const float length = glm::length(axis);
  if (!centre || !std::isfinite(length) || length < 1e-6f) return;
  const glm::quat turn = glm::angleAxis(glm::radians(angle), axis / length);
  const glm::vec3 c = centre->position();
  engine::Object& o = object();
  o.set_position_and_rotation(c + turn * (o.position() - c), turn * o.rotation());
}
