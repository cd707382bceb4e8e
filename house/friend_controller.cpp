/*
 * Watches the distance to a fixed point and turns the "walk" flag off on arrival. `walking`
 * carries the state from on_start() through on_frame() to on_enable().
 */
#include "house/friend_controller.h"

void FriendController::on_start() {
  started_ = true;
  m_Animator = engine::Ref<engine::Animator>(object().get_component<engine::Animator>());
  if (engine::Animator* a = m_Animator.get()) a->set_bool("walk", true);
  if (engine::Object* stop = m_StoppingPoint.get()) {
    stopPoint = stop->position();
    has_stop_ = true;
  } else {
    log("FriendController on " + object().name() + " has no stopping point");
  }
}

void FriendController::on_frame() {
  if (!has_stop_) return;
  RMDist = glm::distance(object().position(), stopPoint);
  if (RMDist < 1.0f && walking) {
    if (engine::Animator* a = m_Animator.get()) a->set_bool("walk", false);
    walking = false;
    // Distance checks end here; with `walking` now false, enabling again does not restart the
    // walk.
    set_enabled(false);
  }
}

void FriendController::on_enable() {
  // Before on_start() the animator has not been looked up yet.
  if (!started_ || !walking) return;
  if (engine::Animator* a = m_Animator.get()) a->set_bool("walk", true);
}
