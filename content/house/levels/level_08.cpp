// Level 8, food for the children: from their room to the bowl on the kitchen counter and back to
// the little table where the nephew and niece wait.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"

namespace content::house {

namespace {

// A low table for the bowl, in front of the beds.
void kids_table(HouseScene& hs, engine::Object& o) {
  look(o, engine::Shape::Box, {0.9f, 0.05f, 0.6f}, hs.paint.toy_yellow, {0, 0.395f, 0});
  for (float x : {-0.38f, 0.38f})
    for (float z : {-0.24f, 0.24f})
      look(o, engine::Shape::Cylinder, {0.06f, 0.38f, 0}, hs.paint.toy_blue, {x, 0.19f, z});
  make_solid(o, {0.9f, 0.42f, 0.6f});
}

// The children, a head shorter than the grown-ups.
void nephew(HouseScene&, engine::Object& o) {
  figure(o, 1);
  o.set_local_scale(glm::vec3(0.75f));
}
void niece(HouseScene&, engine::Object& o) {
  figure(o, 2);
  o.set_local_scale(glm::vec3(0.75f));
}

}  // namespace

LevelEntry level_08() {
  LevelEntry l;
  l.icon = "quest_food";
  l.start = kChildrenRoom.centre();
  l.heading = 90;
  l.fetch = "Counter";
  l.deliver = "Beds";
  l.limit = 180;
  l.flight_offset = {-8, 7, -7};
  l.items = {
      // The food is put down in another room than the one it comes from, so it keeps to the
      // level's group, where the kitchen going off does not take it away.
      {.name = "Bowl", .at = at_fetch({0, 0.91f, -0.5f}), .build = bowl_item},
      {.name = "KidsTable",
       .at = at_deliver({0, 0, -0.5f}),
       .build = kids_table,
       .room = "childrenRoom"},
      {.name = "Nephew",
       .at = at_deliver({-0.8f, 0, 0.35f}),
       .yaw = 180,
       .build = nephew,
       .room = "childrenRoom"},
      {.name = "Niece",
       .at = at_deliver({0.8f, 0, 0.35f}),
       .yaw = 180,
       .build = niece,
       .room = "childrenRoom"},
  };
  l.zones = {
      {.kind = Zone::Kind::PickUp,
       .name = "FoodZone",
       .at = at_fetch({-1.0f, 0, -0.5f}),
       .footprint = {2.0f, 2.2f},
       .item = "Bowl"},
      {.kind = Zone::Kind::PutDown,
       .name = "KidsZone",
       .at = at_deliver({0, 0, -1.4f}),
       .footprint = {2.2f, 2.0f},
       .target = at_deliver({0, 0.42f, -0.5f}),
       .second_stage = true},
  };
  l.route = {walk_to("FoodZone"), tap("m_PickUpButton"), walk_to("KidsZone"),
             tap("m_PickUpButton")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
