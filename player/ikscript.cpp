/*
 * Pins an animator's hands and gaze to scene objects. Both the frame hook and the animator's IK
 * hook run drive(), which copies the targets' current poses, so moving targets are followed.
 */
#include "player/ikscript.h"

namespace {

void hold(engine::Animator& a, engine::IkGoal goal, const engine::Object& target) {
  a.set_ik_position_weight(goal, 1);
  a.set_ik_rotation_weight(goal, 1);
  a.set_ik_position(goal, target.position());
  a.set_ik_rotation(goal, target.rotation());
}

void let_go(engine::Animator& a, engine::IkGoal goal) {
  a.set_ik_position_weight(goal, 0);
  a.set_ik_rotation_weight(goal, 0);
}

}  // namespace

void Ikscript::on_animator_ik(int layer) {
  (void)layer;
  drive();
}

void Ikscript::on_frame() {
  drive();
}

void Ikscript::drive() {
  engine::Animator* a = animator.get();
  if (!a) return;
  if (ikActive) {
    if (engine::Object* look = lookObj.get()) {
      a->set_look_at_weight(1);
      a->set_look_at_position(look->position());
    }
    // An empty reference is skipped, leaving that hand's weights as they were.
    if (engine::Object* right = rightHandObj.get()) hold(*a, engine::IkGoal::RightHand, *right);
    if (engine::Object* left = LeftHandObj.get()) hold(*a, engine::IkGoal::LeftHand, *left);
    return;
  }
  let_go(*a, engine::IkGoal::RightHand);
  a->set_look_at_weight(0);
}

// The weights live in the animator, so they are cleared here rather than left at their last
// values.
void Ikscript::on_disable() {
  engine::Animator* a = animator.get();
  if (!a) return;
  let_go(*a, engine::IkGoal::RightHand);
  let_go(*a, engine::IkGoal::LeftHand);
  a->set_look_at_weight(0);
}
