#pragma once
// A steady spin about the world's vertical axis, 100 degrees a second of game time, from the
// angles the object had when it started.

#include <glm/glm.hpp>

#include "engine/component.h"

class Rotate : public engine::Component {
 public:
  // The object's world Euler angles in degrees, taken when it starts; the y angle grows.
  glm::vec3 angle{0.0f};

 protected:
  void on_start() override;
  // Adds 100 x the frame time to the y angle and sets the object's world angles to `angle`.
  void on_frame() override;
};
