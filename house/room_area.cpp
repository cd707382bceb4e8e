/*
 * Tests a position against a room's rectangles and lets that test veto a switch-off.
 */
#include "house/room_area.h"

#include "engine/object.h"
#include "engine/world.h"

bool RoomArea::contains(glm::vec3 p) const {
  // Height is ignored. With margin 0.5, a rectangle from x 0 to 4 accepts -0.5 to 4.5, edges
  // included.
  for (const Rect& r : rects)
    if (p.x >= r.x0 - margin && p.x <= r.x1 + margin && p.z >= r.z0 - margin &&
        p.z <= r.z1 + margin)
      return true;
  return false;
}

namespace house {

bool switch_room_off(engine::Object* room, const engine::Object* player) {
  if (!room) return false;
  if (const auto* area = room->get_component<RoomArea>()) {
    if (!player) player = room->world().find_with_tag("Player");
    if (player && area->contains(player->position())) return false;
  }
  room->set_active(false);
  return true;
}

}  // namespace house
