// Level 3, the pet's food: from the lawn to the kitchen's bowl and back out to the dog, who sits
// by his kennel; the bowl goes down in front of him.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/layout.h"

namespace content::house {

LevelEntry level_03() {
  LevelEntry l;
  l.icon = "quest_bowl";
  l.start = {4, 0, 11};
  l.heading = 180;
  l.fetch = "Bowl";
  l.deliver = "Dog";
  l.limit = 180;
  l.flight_offset = {7, 7, -8};
  l.items = {
      // Put down on the lawn, away from the kitchen it comes from: it keeps to the level's group,
      // where the kitchen going off does not take it away.
      {.name = "Bowl", .at = at_fetch(), .build = bowl_item},
      {.name = "Dog", .at = at_deliver(), .yaw = 90, .build = dog, .room = "lawn"},
  };
  l.zones = {
      {.kind = Zone::Kind::PickUp,
       .name = "BowlZone",
       .at = at_fetch({0, 0, 0.6f}),
       .footprint = {2.0f, 2.0f},
       .item = "Bowl"},
      {.kind = Zone::Kind::PutDown,
       .name = "DogZone",
       .at = at_deliver({1.2f, 0, 0.1f}),
       .footprint = {2.0f, 2.0f},
       .target = at_deliver({0.55f, 0, 0}),
       .second_stage = true},
  };
  l.route = {walk_to("BowlZone"), tap("m_PickUpButton"), walk_to("DogZone"), tap("m_PickUpButton")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
