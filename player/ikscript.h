#pragma once
// Makes a character hold something: while on, it sets the hand goals of its animation controller
// to the placements of the targets it is given (on the held object), and the head's look-at, so
// the character rig draws the hands on the cake or the cat. Switched on and off from outside: by
// enabling or disabling it, or through ikActive.

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class Ikscript : public engine::Component {
 public:
  // The controller whose IK goals this drives.
  engine::Ref<engine::Animator> animator;
  bool ikActive = false;
  // Targets for the right hand, the left hand and the head's look; any may be left empty.
  engine::Ref<engine::Object> rightHandObj;
  engine::Ref<engine::Object> LeftHandObj;
  engine::Ref<engine::Object> lookObj;

 protected:
  // When the controller asks for its IK goals, and once more every frame: with ikActive, full
  // weight on every goal that has a target, at the target's placement; without, the right hand
  // and the look go to weight 0 and the left hand is left as it was.
  void on_animator_ik(int layer) override;
  void on_frame() override;
  // The controller keeps its goals until they are written again: a disabled Ikscript lets go of
  // every goal, or the hands would stay on a cake that is no longer carried.
  void on_disable() override;

 private:
  void drive();
};
