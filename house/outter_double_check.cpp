/*
 * Brings a room back when the player enters and runs a delayed switch-off that the same entry can
 * cancel.
 */
#include "house/outter_double_check.h"

#include "engine/collider.h"
#include "house/door_steps.h"
#include "house/room_area.h"

void OutterDoubleCheck::on_created() {
  register_method("SwitchOffRoom", [this] { SwitchOffRoom(); });
}

void OutterDoubleCheck::SwitchOffRoom() {
  start_routine(DisableAllItems(), "DisableAllItems");
}

engine::Routine OutterDoubleCheck::DisableAllItems() {
  co_await engine::wait_seconds(6);
  house::switch_room_off(RoomItems.get());
}

void OutterDoubleCheck::on_trigger_enter(engine::Collider& other) {
  if (!house::is_player(other)) return;
  // Cancelled first, or the pending switch-off could still take the room away afterwards.
  stop_routine("DisableAllItems");
  if (RoomItems && !RoomItems->active_in_hierarchy()) RoomItems->set_active(true);
}
