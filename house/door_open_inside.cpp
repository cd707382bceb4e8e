/*
 * Finds the door's parts at start, then on the player's entry sets the door open and leaves
 * shutting to a delayed routine. Other bodies are ignored.
 */
#include "house/door_open_inside.h"

#include "house/door_steps.h"

void DoorOpenInside::on_start() {
  m_Animator = house::door_animator(object());
  boxcollider = house::door_box(object());
  outsideObject = house::outside_volume(object());
}

void DoorOpenInside::on_trigger_enter(engine::Collider& other) {
  if (!house::is_player(other)) return;
  house::set_bool(m_Animator, "inside", true);
  house::set_active(outsideObject, false);
  start_routine(shutDoor(engine::Ref<engine::Object>(other.object())), "shutDoor");
  // Only a solid box is disabled here; the shut routine enables it again.
  house::open_solid(boxcollider);
}

engine::Routine DoorOpenInside::shutDoor(engine::Ref<engine::Object> player) {
  return house::shut_from_inside(m_Animator, boxcollider, outsideObject, player, RoomItems);
}
