// Props the level entries share.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/characters/characters.h"
#include "content/house/house_kit.h"

namespace content::house {

using engine::Shape;

void figure(engine::Object& o, int look_index) {
  const CharacterLook c = character_look(look_index);
  look(o, engine::Shape::Capsule, {0.38f, 0.6f, 0}, c.trousers, {0, 0.45f, 0});
  look(o, engine::Shape::Capsule, {0.4f, 0.62f, 0}, c.shirt, {0, 0.95f, 0});
  look(o, engine::Shape::Sphere, glm::vec3(0.34f), c.skin, {0, 1.42f, 0});
  look(o, engine::Shape::Sphere, glm::vec3(0.36f), c.hair, {0, 1.48f, -0.04f});
}

void neighbour(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const MaterialRef cardigan = make_material("cardigan", {0.38f, 0.62f, 0.45f, 1});
  const MaterialRef skirt = make_material("skirt", {0.42f, 0.36f, 0.58f, 1});
  const MaterialRef grey = make_material("hair_grey", {0.86f, 0.86f, 0.88f, 1});
  const MaterialRef skin = make_material("skin_neighbour", {0.93f, 0.74f, 0.6f, 1});
  look(o, Shape::Cylinder, {0.42f, 0.62f, 0}, skirt, {0, 0.31f, 0});
  look(o, Shape::Capsule, {0.44f, 0.7f, 0}, cardigan, {0, 0.98f, 0});
  look(o, Shape::Sphere, glm::vec3(0.34f), skin, {0, 1.5f, 0});
  look(o, Shape::Sphere, glm::vec3(0.36f), grey, {0, 1.56f, -0.05f});
  look(o, Shape::Sphere, glm::vec3(0.2f), grey, {0, 1.72f, -0.12f});
  for (float x : {-0.07f, 0.07f})
    look(o, Shape::Sphere, glm::vec3(0.05f), p.dark, {x, 1.52f, 0.16f});
  // Her arms reach out for what she was promised.
  for (float x : {-0.22f, 0.22f}) {
    engine::Object& arm = o.create_child("arm");
    arm.set_local_position({x, 1.2f, 0.05f});
    arm.set_local_euler({-60, 0, 0});
    look(arm, Shape::Capsule, {0.12f, 0.5f, 0}, cardigan, {0, -0.22f, 0});
    look(arm, Shape::Sphere, glm::vec3(0.11f), skin, {0, -0.48f, 0});
  }
}

void dog(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const MaterialRef coat = make_material("dog_coat", {0.82f, 0.58f, 0.32f, 1});
  const MaterialRef patch = make_material("dog_patch", {0.98f, 0.93f, 0.84f, 1});
  // Sitting: haunches low at the back, chest up, head over the front paws.
  look(o, Shape::Sphere, {0.42f, 0.36f, 0.46f}, coat, {0, 0.2f, -0.12f});
  look(o, Shape::Capsule, {0.3f, 0.46f, 0}, coat, {0, 0.4f, 0.08f});
  look(o, Shape::Sphere, {0.24f, 0.22f, 0.2f}, patch, {0, 0.42f, 0.2f});
  for (float x : {-0.08f, 0.08f})
    look(o, Shape::Capsule, {0.08f, 0.3f, 0}, coat, {x, 0.13f, 0.18f});
  engine::Object& head = o.create_child("head");
  head.set_local_position({0, 0.7f, 0.16f});
  look(head, Shape::Sphere, glm::vec3(0.28f), coat);
  look(head, Shape::Sphere, {0.16f, 0.13f, 0.18f}, patch, {0, -0.04f, 0.14f});
  look(head, Shape::Sphere, glm::vec3(0.06f), p.dark, {0, -0.01f, 0.23f});
  for (float x : {-0.06f, 0.06f})
    look(head, Shape::Sphere, glm::vec3(0.045f), p.dark, {x, 0.05f, 0.12f});
  for (float x : {-0.12f, 0.12f})
    look(head, Shape::Sphere, {0.09f, 0.2f, 0.06f}, p.wood_dark, {x, 0.0f, -0.02f});
  engine::Object& tail = o.create_child("tail");
  tail.set_local_position({0, 0.14f, -0.34f});
  tail.set_local_euler({-50, 0, 0});
  look(tail, Shape::Capsule, {0.06f, 0.3f, 0}, coat, {0, 0.12f, 0});
}

void cook_with_the_pan(LevelEntry& l, Build pan) {
  l.fetch = "Shelf";
  l.deliver = "Oven";
  l.items = {
      // On the middle board of the shelf, its handle out.
      {.name = "Pan",
       .at = at_fetch({0, 0.97f, -0.05f}),
       .yaw = -90,
       .build = pan,
       .room = "kitchen"},
  };
  l.zones = {
      {.kind = Zone::Kind::PickUp,
       .name = "PanZone",
       .at = at_fetch({0, 0, -0.95f}),
       .footprint = {2.2f, 2.0f},
       .item = "Pan"},
      // In front of the oven; the pan goes on the hob, square to the room.
      {.kind = Zone::Kind::PutDown,
       .name = "OvenZone",
       .at = at_deliver({-1.0f, 0, 0}),
       .footprint = {2.0f, 2.0f},
       .target = at_deliver({-0.05f, 0.93f, 0}),
       .second_stage = true},
  };
  l.route = {walk_to("PanZone"), tap("m_PickUpButton"), walk_to("OvenZone"), tap("m_PickUpButton"),
             tap("m_MakeItemButton", "", 10)};
  l.route_wins = true;
}

void hand_to_the_neighbour(LevelEntry& l, const char* item, Build build, const char* pick_zone) {
  l.fetch = "Counter";
  l.deliver = "Neighbour";
  l.items = {
      {.name = item,
       .at = at_fetch({0, 0.91f, -0.5f}),
       .yaw = -90,
       .build = build,
       .room = "kitchen"},
      {.name = "Neighbour", .at = at_deliver(), .build = neighbour, .room = "frontYard"},
  };
  l.zones = {
      {.kind = Zone::Kind::PickUp,
       .name = pick_zone,
       .at = at_fetch({-1.0f, 0, -0.5f}),
       .footprint = {2.0f, 2.2f},
       .item = item},
      // On the path before her. What is handed over leaves the scene: it is put down far away.
      {.kind = Zone::Kind::PutDown,
       .name = "NeighbourZone",
       .at = at_deliver({0, 0, 1.0f}),
       .footprint = {2.4f, 2.0f},
       .target = at_deliver({0, 1.0f, 0.4f}),
       .second_stage = true},
  };
  l.route = {walk_to(pick_zone), tap("m_PickUpButton"), walk_to("NeighbourZone"),
             tap("m_PickUpButton")};
  l.route_wins = true;
}

}  // namespace content::house
