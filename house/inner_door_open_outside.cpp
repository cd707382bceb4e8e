/*
 * Handles the player's entry from the other side of the door, with the two check volumes switched
 * the opposite way. on_start() resolves the parts, the trigger opens and arms, and shutDoor()
 * hands the closing to a shared helper.
 */
#include "house/inner_door_open_outside.h"

#include "house/door_steps.h"

void InnerDoorOpenOutside::on_start() {
  m_Animator = house::door_animator(object());
  boxcollider = house::door_box(object());
  insideObject = house::inside_volume(object());
}

void InnerDoorOpenOutside::on_trigger_enter(engine::Collider& other) {
  house::log_parent(*this);
  if (!house::is_player(other)) return;
  house::set_bool(m_Animator, "openDoor", true);
  house::set_active(insideObject, false);
  // Disables this volume's own trigger box, whereas `boxcollider` below is the door's.
  house::set_enabled(object().get_component<engine::BoxCollider>(), false);
  house::set_active(dCheck, true);
  house::set_active(innerDCheck, false);
  house::set_active(nextRoomItems, true);
  // Comes after the room ahead has been switched on.
  house::arm_countdown(nextRoomItems, *this);
  start_routine(shutDoor(engine::Ref<engine::Object>(other.object())), "shutDoor");
  house::open_solid(boxcollider);
}

engine::Routine InnerDoorOpenOutside::shutDoor(engine::Ref<engine::Object> player) {
  return house::shut_from_outside(*this, m_Animator, boxcollider, insideObject, player,
                                  previousRoomItems);
}
