/*
 * Runs a room group's countdown and switches the group off through house::switch_room_off, either
 * from the frame tick or from the player's entry relayed by Entry. Both paths share `time` and end
 * in reset(), which also disables the component.
 */
#include "house/double_check.h"

#include "engine/collider.h"
#include "engine/world.h"
#include "house/door_steps.h"
#include "house/room_area.h"

void DoubleCheck::StartCountDown() {
  count = true;
}

void DoubleCheck::on_frame() {
  // Stops at the first value at or below -1, so a later entry still finds it negative.
  if (count && time > -1) time -= static_cast<float>(world().time().dt);
  if (!PlayerEntered && time < 0) {
    if (house::switch_room_off(RoomItems.get())) log("Update Items Off.");
    reset();
  }
}

void DoubleCheck::player_entered(const engine::Object& player) {
  PlayerEntered = true;
  // Only reachable here once an earlier entry has set PlayerEntered; otherwise on_frame resets
  // first.
  if (time < 0) {
    if (house::switch_room_off(RoomItems.get(), &player)) log("Items Off.");
    reset();
  } else if (time > 0) {
    reset();
  }
}

void DoubleCheck::reset() {
  count = false;
  time = 10;
  set_enabled(false);
}

DoubleCheck& DoubleCheck::add_to(engine::Object& volume) {
  volume.add_component<Entry>();
  auto& check = volume.add_component<DoubleCheck>();
  check.set_enabled(false);  // idle until a door arms it
  return check;
}

void DoubleCheck::Entry::on_trigger_enter(engine::Collider& other) {
  if (!house::is_player(other)) return;
  if (auto* check = object().get_component<DoubleCheck>()) check->player_entered(other.object());
}
