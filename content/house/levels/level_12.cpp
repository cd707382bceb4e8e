// Level 12, the snowman: from the lawn table. The niece and nephew have rolled the body on the
// snowman's place; the head lies on the lawn towards the house and the cap by the garden. Take
// the head and put it on, then the cap, which only comes loose once the head is on.

#include "content/house/catalogue/level_table.h"
#include "content/house/catalogue/quest_kit.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/collider.h"
#include "player/useful_functions.h"

namespace content::house {

namespace {

constexpr glm::vec3 kHeadOnLawn{-1.6f, 0, 17.6f};
constexpr glm::vec3 kCapOnLawn{6.4f, 0, 25.0f};
// Where the character stands to put the head and the cap on: beside the snowman, not in front
// of him, so whoever watches from behind the character sees him; he faces the way the cap comes
// from.
constexpr glm::vec3 kPlaceFrom{1.1f, 0, -0.9f};
constexpr glm::vec3 kPlaceSize{1.6f, 2.0f, 1.6f};

void snowman(HouseScene& hs, engine::Object& o) {
  snowman_body_look(hs, o);
  make_solid(o, {1.0f, 1.7f, 1.0f});
  engine::Object& head = o.create_child("head_OnSnowMan");
  head.set_local_position({0, 1.55f, 0});
  snowman_head_look(hs, head);
  head.set_active(false);
  engine::Object& cap = o.create_child("cap_OnSnowMan");
  cap.set_local_position({0, 2.03f, 0});
  snowman_cap_look(hs, cap);
  cap.set_active(false);
}

// The head on the lawn is its own pick-up volume.
void head(HouseScene& hs, engine::Object& o) {
  make_quest_volume(o, "pickSnowMan", {1.2f, 2.0f, 1.2f});
  engine::Object& look_of = o.create_child("Look");
  snowman_head_look(hs, look_of);
  floor_sparks(o, kQuestSparks, 0.45f);
}

// The cap on the lawn: its pick-up volume "cap" is off until the head is on.
void cap(HouseScene& hs, engine::Object& o) {
  engine::Object& volume = quest_volume(o, "cap", "pickSnowMan", o.position(), {1.2f, 2.0f, 1.2f});
  volume.get_component<engine::BoxCollider>()->set_enabled(false);
  engine::Object& look_of = volume.create_child("Look");
  look_of.set_local_euler({-12, 30, 8});
  snowman_cap_look(hs, look_of);
}

// Markers round the snowman, off until something is carried to them.
void place_head(HouseScene&, engine::Object& o) {
  place_marker(o, "placeHead", "PlaceSnowMan", kPlaceSize);
}

void place_cap(HouseScene&, engine::Object& o) {
  place_marker(o, "placeCap", "PlaceSnowMan", kPlaceSize);
}

void wire(HouseScene& hs, engine::Object& group) {
  UsefulFunctions* quests = quest_utility(hs);
  if (!quests) return;
  quests->snowCap_OnGround = group.find("snowCap_OnGround");
  quests->head_OnSnowMan = group.find("Snowman/head_OnSnowMan");
  quests->cap_OnSnowMan = group.find("Snowman/cap_OnSnowMan");
  quests->placeHeadParticle = group.find("placeHeadParticle");
  quests->placeCapParticle = group.find("placeCapParticle");
}

}  // namespace

LevelEntry level_12() {
  LevelEntry l;
  l.icon = "quest_snowman";
  l.start = {kLawnTable.x, 0, kLawnTable.z - 1.4f};
  l.heading = 0;
  l.fetch = "SnowmanPlace";
  l.limit = 240;
  l.flight_offset = {-8, 7, -7};
  l.items = {
      {.name = "Snowman", .at = at_fetch(), .yaw = 30, .build = snowman},
      {.name = "Head_snow", .at = world_at(kHeadOnLawn), .build = head},
      {.name = "snowCap_OnGround", .at = world_at(kCapOnLawn), .build = cap},
      {.name = "placeHeadParticle", .at = at_fetch(kPlaceFrom), .build = place_head},
      {.name = "placeCapParticle", .at = at_fetch(kPlaceFrom), .build = place_cap},
  };
  l.wire = wire;
  l.route = {walk_into("Head_snow"), walk_into("placeHeadParticle/placeHead"),
             walk_into("snowCap_OnGround/cap"), walk_into("placeCapParticle/placeCap")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
