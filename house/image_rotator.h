#pragma once
// A picture that keeps turning in the plane of the screen: `MoveDirectionSpeed` degrees a
// second of game time about z. The rotation the object was given in the scene is replaced on
// the first frame.

#include <glm/glm.hpp>

#include "engine/component.h"

class ImageRotator : public engine::Component {
 public:
  // Degrees a second; positive turns anticlockwise as the player sees it.
  float MoveDirectionSpeed = 0;
  glm::vec3 rotationEuler{0.0f};

 protected:
  // Adds MoveDirectionSpeed x the frame time to rotationEuler's z and sets the object's world
  // rotation to rotationEuler.
  void on_frame() override;
};
