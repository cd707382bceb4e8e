#pragma once
// An orbit: every frame the object turns about the position of `player`, around `axis`, by
// `angle` degrees, its own facing turning with it. The step is per frame, not per second, so it
// keeps turning while the game stands still and turns faster on a faster screen.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class RotateAroundObject : public engine::Component {
 public:
  // The centre of the orbit; without one the object stays where it is.
  engine::Ref<engine::Object> player;
  // World axis of the orbit (right-handed); a zero axis turns nothing.
  glm::vec3 axis{0.0f, 1.0f, 0.0f};
  // Degrees per frame.
  float angle = 0;

 protected:
  void on_frame() override;
};
