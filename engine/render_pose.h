#pragma once
// A pose on top of an object's transform that only the renderer sees: a character rig swings
// limbs, bobs a head or leans a body here without moving the object itself, so physics, triggers
// and game code never notice.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/picture_watch.h"

namespace engine {

class RenderPose : public Component {
 public:
  // Applied after the object's local transform, so it moves this object's meshes and every
  // descendant with them (an upper arm's pose carries the forearm).
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  // The renderer calls this once per drawn frame, before it reads the fields, for every pose
  // enabled on an active object, parents before children. `dt` is the frame's scaled step (0
  // while paused or in the background). A rig overrides it; it must not change the scene.
  virtual void update_pose(float dt) { (void)dt; }

  // A pose is worked out afresh at each draw from the time that passed: it may move whenever
  // game time does.
  void fold_look(LookDigest& digest) const override { digest.moves_with_time(); }
};

}  // namespace engine
