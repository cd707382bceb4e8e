#pragma once
// Someone who walks to a spot and stops there: while she is on her way her animation controller's
// "walk" is on, and once she is within a metre of her stopping point it goes off for good. It
// never moves her; whatever carries her (the root motion of her walk) stops with the walk.

#include <glm/glm.hpp>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class FriendController : public engine::Component {
 public:
  // The animation controller on the same object, found when she starts.
  engine::Ref<engine::Animator> m_Animator;
  // Where she is going. Its position is taken once, when she starts.
  engine::Ref<engine::Object> m_StoppingPoint;
  glm::vec3 stopPoint{0.0f};
  // The distance to stopPoint measured in the last frame.
  float RMDist = 0;
  bool walking = true;

 protected:
  // Turns "walk" on and takes the stopping point's position. With no stopping point she has
  // nowhere to arrive: that is logged and she walks on.
  void on_start() override;
  // Measures the distance; under 1 unit while walking: "walk" off, and this behaviour switches
  // itself off.
  void on_frame() override;
  // Back after her object was switched off on her way (her room left behind): the animation
  // controller started over and forgot the walk, so it is turned on again. The controller must
  // come before this behaviour on the object, so it has started over first.
  void on_enable() override;

 private:
  bool started_ = false;
  bool has_stop_ = false;
};
