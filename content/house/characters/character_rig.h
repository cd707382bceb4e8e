#pragma once
// The characters' procedural poses: render poses on the body and the limbs that read the
// animation controller and swing the legs and arms in step with the walk clip, shuffle on a
// turn and rest on idle; reach forward in the "Pick" gesture, rap in "Knock", stir in "Make" and
// point the hose in "Craft". A held copy is carried in the right hand at the side, where the
// follow camera behind the character sees it: while a mesh shows below the model's "Hands"
// holder, which sits in that hand, the right arm holds still there. While the carry layer is up
// in its "Carry" state, both arms hold out in front instead. A climber ("ClimbUp", "ClimbDown")
// reaches up rung by rung. Hand IK goals of the controller (an Ikscript on the cake or the cat)
// point the arms at their goals, and its look-at turns the head, each as far as its weight says.
// Only the renderer sees it; physics and game code never do.

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render_pose.h"

namespace content::house {

// Where the held copies sit on the model: in the right hand of the holding pose, a little out
// from the body and ahead of it.
inline constexpr glm::vec3 kHandsAt{0.415f, 0.85f, 0.25f};

class CharacterRig : public engine::RenderPose {
 public:
  enum class Part { Body, LeftLeg, RightLeg, LeftArm, RightArm, Head };
  explicit CharacterRig(Part part) : part_(part) {}

  // Follows the animator on the nearest ancestor that has one; with none, stands still.
  void update_pose(float dt) override;

  // How much of a stride this part shows now, 0..1 (eases in and out of the walk).
  float stride() const { return stride_; }
  // How far this arm is in the holding pose (the right arm) or the carrying pose (both), 0..1;
  // it eases in and out.
  float hold() const { return hold_; }
  float carry() const { return carry_; }

 private:
  // Whether a held thing shows in the hands now.
  bool holding();
  // This arm's pitch (about x, negative raises it forward) and roll (about z, towards the body
  // positive) for the gesture `state` at `t` through it; false when the state is no gesture.
  bool gesture_arm(const engine::AnimatorStateInfo& state, float& pitch, float& roll) const;
  // The arm turned to point its hand at the controller's IK goal for it, as far as the goal's
  // weight says; `pose` unchanged when the goal has no weight.
  glm::quat reach(const engine::Animator& a, const glm::quat& pose) const;
  // The head turned towards the controller's look-at, as far as its weight says.
  glm::quat look(const engine::Animator& a) const;

  Part part_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Object> hands_;
  bool looked_ = false;
  float stride_ = 0;
  float breath_ = 0;
  float hold_ = 0;
  float carry_ = 0;
  float pitch_ = 0;
  float roll_ = 0;
  float lean_ = 0;
};

}  // namespace content::house
