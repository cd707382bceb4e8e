#pragma once
// The characters' procedural walk: render poses on the body and the limbs that read the
// animation controller's base layer and swing the legs and arms in step with the walk clip,
// shuffle on a turn and rest on idle. Only the renderer sees it; physics and game code never do.

#include "engine/animation.h"
#include "engine/ref.h"
#include "engine/render_pose.h"

namespace content::house {

class CharacterRig : public engine::RenderPose {
 public:
  enum class Part { Body, LeftLeg, RightLeg, LeftArm, RightArm };
  explicit CharacterRig(Part part) : part_(part) {}

  // Follows the animator on the nearest ancestor that has one; with none, stands still.
  void update_pose(float dt) override;

  // How much of a stride this part shows now, 0..1 (eases in and out of the walk).
  float stride() const { return stride_; }

 private:
  Part part_;
  engine::Ref<engine::Animator> animator_;
  bool looked_ = false;
  float stride_ = 0;
  float breath_ = 0;
};

}  // namespace content::house
