#pragma once
// A hinged object that swings wider and narrower: once a second the hinge's angle limits open by
// 3 degrees on each side, up to +-15, then close again by the same steps down to 0, and open
// again: ten steps to a cycle. The limits only bound the swing; what swings it is up to the scene.

#include "engine/component.h"
#include "engine/hinge_joint.h"
#include "engine/ref.h"
#include "engine/routine.h"

class spingAround : public engine::Component {
 public:
  // The hinge on the same object, found when it starts.
  engine::Ref<engine::HingeJoint> spin;
  // The hinge's limits as they were when it started, then as the steps move them; written back
  // whole after every step.
  engine::JointLimits limit;
  // No step is under way: the next frame starts one.
  bool go = true;
  // 15 while the limits widen, 0 while they narrow.
  float maxfactor = 15;

 protected:
  void on_start() override;
  // Starts the routine "swing" when no step is under way.
  void on_frame() override;
  // A step cut off by the object going inactive never finishes; the next one starts afresh
  // when the object is back.
  void on_disable() override { go = true; }

 private:
  // One step: waits 1 s of scaled time, moves the limits by the first rule that applies and
  // writes them to the hinge. Without a hinge there is nothing to step.
  engine::Routine swing();
};
