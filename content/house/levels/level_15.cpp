// Level 15, the niece locked in: from the corridor by her door out to the garden, where the key
// lies. Taking it wakes the zone at her door and the first marker of a trail back to the house.

#include "content/house/catalogue/level_table.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"

namespace content::house {

namespace {

void key(HouseScene&, engine::Object& o) {
  const MaterialRef gold = make_material("key_gold", {1.0f, 0.8f, 0.2f, 1}, 0.6f);
  look(o, engine::Shape::Cylinder, {0.22f, 0.04f, 0}, gold, {0, 0, -0.14f});
  look(o, engine::Shape::Box, {0.05f, 0.04f, 0.3f}, gold, {0, 0, 0.08f});
  look(o, engine::Shape::Box, {0.1f, 0.04f, 0.04f}, gold, {0.05f, 0, 0.2f});
}

void niece(HouseScene&, engine::Object& o) {
  figure(o, 2);
}

// The key lies a metre inside the garden's gate side.
constexpr glm::vec3 kKeyOffset{0, 0, -1.0f};

}  // namespace

LevelEntry level_15() {
  LevelEntry l;
  l.icon = "quest_key";
  l.start = {0, 0, 0};
  l.heading = 0;
  l.fetch = "Garden";
  l.deliver = "NieceDoor";
  l.limit = 240;
  l.flight_offset = {-8, 7, -8};
  l.items = {
      {.name = "Key",
       .at = at_fetch(kKeyOffset + glm::vec3(0, 0.06f, 0)),
       .yaw = 30,
       .build = key,
       .room = "lawn"},
      {.name = "Niece",
       .at = world_at(kNieceRoom.centre() + glm::vec3(-0.4f, 0, 0)),
       .yaw = -90,
       .build = niece,
       .room = "nieceRoom"},
  };
  l.zones = {
      // In the corridor, just before her door.
      {.kind = Zone::Kind::End, .name = "NieceDoorZone", .at = at_deliver({-0.7f, 0, 0})},
      {.kind = Zone::Kind::Trail,
       .name = "KeyTrail",
       .points = {{kGarden.centre().x, 0, kGarden.z0 - 1.0f},
                  {7.0f, 0, 21.75f},
                  {4.0f, 0, 11.0f},
                  {kBackDoor.x, 0, kBackDoor.z + 1.2f}}},
      {.kind = Zone::Kind::Switch,
       .name = "KeyPickup",
       .at = at_fetch(kKeyOffset),
       .on = {"NieceDoorZone", "KeyTrail/Path1"},
       .off = {"m_l15Specifics", "KeyPickup/particles"},
       .destroy = {"Key"}},
  };
  // Back along the trail: each marker the character reaches lights the next and goes.
  l.route = {walk_to("KeyPickup"),
             walk_into("KeyTrail/Path1"),
             walk_into("KeyTrail/Path2/nextParticles"),
             walk_into("KeyTrail/Path3/nextParticles"),
             walk_into("KeyTrail/Path4/nextParticles"),
             walk_to("NieceDoorZone")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
