/*
 * Handles the player's entry on one side of a door: on_start() resolves the door's parts, the
 * trigger switches the volumes and rooms, and shutDoor() later closes up behind.
 */
#include "house/inner_door_open_inside.h"

#include "house/door_steps.h"

void InnerDoorOpenInside::on_start() {
  m_Animator = house::door_animator(object());
  boxcollider = house::door_box(object());
  outsideObject = house::outside_volume(object());
}

void InnerDoorOpenInside::on_trigger_enter(engine::Collider& other) {
  if (!house::is_player(other)) return;
  house::set_bool(m_Animator, "inside", true);
  house::set_active(outsideObject, false);
  house::set_active(dCheck, false);
  house::set_active(innerDCheck, true);
  house::set_active(nextRoomItems, true);
  // The player goes in as a Ref because the routine outlives this call.
  start_routine(shutDoor(engine::Ref<engine::Object>(other.object())), "shutDoor");
  house::open_solid(boxcollider);
}

engine::Routine InnerDoorOpenInside::shutDoor(engine::Ref<engine::Object> player) {
  // Not a coroutine itself: it returns the routine that the shared helper creates.
  return house::shut_from_inside(m_Animator, boxcollider, outsideObject, player, previousRoomItems);
}
