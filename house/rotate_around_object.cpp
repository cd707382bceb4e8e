/*
 * Orbits an object about a centre by rotating its offset and its facing together, writing local
 * values each frame.
 */
#include "house/rotate_around_object.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

void RotateAroundObject::on_frame() {
  const engine::Object* centre = player.get();
  const float length = glm::length(axis);
  // Dividing by a near-zero length would give a meaningless axis.
  if (!centre || !std::isfinite(length) || length < 1e-6f) return;
  const glm::quat turn = glm::angleAxis(glm::radians(angle), axis / length);
  const glm::vec3 c = centre->position();
  // Worked in the parent's frame, so the parents are walked up twice, not four times: this runs
  // every frame.
  engine::Object& o = object();
  const engine::Object* parent = o.parent();
  if (!parent) {
    // Without a parent, local is world. An offset of (2, 0, 0) turned 90 degrees about y becomes
    // (0, 0, -2).
    o.set_local_position(c + turn * (o.local_position() - c));
    o.set_local_rotation(turn * o.local_rotation());
    return;
  }
  const glm::mat4 to_world = parent->world_matrix();
  const glm::vec3 at = glm::vec3(to_world * glm::vec4(o.local_position(), 1.0f));
  const glm::quat up = parent->rotation();
  o.set_local_position(glm::vec3(glm::inverse(to_world) * glm::vec4(c + turn * (at - c), 1.0f)));
  // Wrapping the turn in `up` re-expresses the world rotation in the parent's frame.
  o.set_local_rotation(glm::inverse(up) * turn * up * o.local_rotation());
}
