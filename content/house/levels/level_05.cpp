// Level 5, the oven fire: the oven burns from the start; from the kitchen to the extinguisher on
// the corridor wall and back, where spraying it at the fire puts it out.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/layout.h"

namespace content::house {

LevelEntry level_05() {
  LevelEntry l;
  l.icon = "quest_fire";
  l.start = kKitchen.centre();
  l.heading = -90;
  l.fetch = "Extinguisher";
  l.deliver = "Oven";
  l.limit = 150;
  l.flight_offset = {-7, 7, -8};
  l.burning_from_start = true;
  l.items = {
      // Hung on its bracket on the corridor wall.
      {.name = "fireex",
       .at = at_fetch({0, 0.62f, 0}),
       .yaw = -90,
       .build = extinguisher_item,
       .room = "corridor"},
  };
  l.zones = {
      {.kind = Zone::Kind::PickUp,
       .name = "ExtinguisherZone",
       .at = at_fetch({-1.0f, 0, 0}),
       .footprint = {2.0f, 2.0f},
       .item = "fireex"},
      // In front of the oven, aimed at the flames.
      {.kind = Zone::Kind::Spray,
       .name = "FireZone",
       .at = at_deliver({-1.1f, 0, 0}),
       .footprint = {2.0f, 2.0f},
       .gesture = 1,
       .target = at_deliver({0, 1.0f, 0}),
       .second_stage = true},
  };
  l.route = {walk_to("ExtinguisherZone"), tap("m_PickUpButton"), walk_to("FireZone"),
             tap("m_PickUpButton")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
