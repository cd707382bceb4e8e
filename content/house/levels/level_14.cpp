// Level 14, the cake and the decorations: from the children's room to the kitchen counter, where
// the cake waits, and back to the party table on the rug; then the wreath and the star, lying on
// the floor, go up on the south wall, the wreath first: the star only comes loose once the wreath
// is up. Hanging the star wins.

#include "content/house/catalogue/level_table.h"
#include "content/house/catalogue/quest_kit.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/collider.h"
#include "player/player_movement.h"
#include "player/useful_functions.h"

namespace content::house {

namespace {

constexpr glm::vec3 kCakeOnCounter{10.62f, 0.91f, 4.75f};
constexpr glm::vec3 kPartyTable{-5.6f, 0, 4.3f};
constexpr float kTableTop = 0.66f;
// On the south wall of the children's room, which faces north into it.
constexpr float kWallFace = kChildrenRoom.z0 + kWallThickness * 0.5f + 0.04f;
constexpr glm::vec3 kWreathOnWall{-8.2f, 1.65f, kWallFace};
constexpr glm::vec3 kStarOnWall{-4.2f, 1.65f, kWallFace};
// Where the character stands to hang one: in front of it on the floor.
constexpr float kHangFrom = 1.0f;

// The cake on the counter; the character reaches it from the kitchen floor in front.
void cake_on_counter(HouseScene& hs, engine::Object& o) {
  cake_look(hs, o);
  engine::Object& v =
      quest_volume(o, "CakePickup", "cakepoint", {kCakeOnCounter.x - 0.95f, 0, kCakeOnCounter.z},
                   {1.3f, 2.0f, 1.6f});
  floor_sparks(v, kQuestSparks, 0.45f);
}

void party_table(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  look(o, engine::Shape::Cylinder, {0.9f, 0.05f, 0}, p.wood_light, {0, kTableTop - 0.025f, 0});
  look(o, engine::Shape::Cylinder, {0.1f, kTableTop, 0}, p.wood, {0, kTableTop * 0.5f, 0});
  look(o, engine::Shape::Cylinder, {0.4f, 0.03f, 0}, p.wood, {0, 0.015f, 0});
  look(o, engine::Shape::Cylinder, {0.8f, 0.01f, 0}, p.tablecloth, {0, kTableTop + 0.005f, 0});
  make_solid(o, {0.8f, kTableTop, 0.8f});
}

void cake_on_table(HouseScene& hs, engine::Object& o) {
  cake_look(hs, o);
  o.set_active(false);
}

// Where the cake goes: sparks round the table, off until the cake is in the hands.
void cake_marker(HouseScene&, engine::Object& o) {
  floor_sparks(o, kPlaceSparks, 0.9f);
  o.set_active(false);
}

// The volume round the table that takes the cake; off until the cake is in the hands.
void cake_place(HouseScene&, engine::Object& o) {
  make_quest_volume(o, "cakepoint2", {2.0f, 2.0f, 2.0f});
  o.set_active(false);
}

// A decoration's volume lying on the floor: its look face up, sparks round it.
void lying(HouseScene& hs, engine::Object& v, void (*look_of)(HouseScene&, engine::Object&)) {
  engine::Object& flat = v.create_child("Look");
  flat.set_local_position({0, 0.06f, 0});
  flat.set_local_euler({-90, 0, 0});
  look_of(hs, flat);
  floor_sparks(v, kQuestSparks, 0.4f);
}

constexpr glm::vec3 kDecoSize{1.2f, 2.0f, 1.2f};

// The wreath's own object is its volume "Deco1".
void wreath_on_floor(HouseScene& hs, engine::Object& o) {
  make_quest_volume(o, "Decos", kDecoSize);
  lying(hs, o, wreath_look);
}

// The star lying on the floor: its volume "Deco2" is off until the wreath is up.
void star_on_floor(HouseScene& hs, engine::Object& o) {
  engine::Object& v = quest_volume(o, "Deco2", "Decos", o.position(), kDecoSize);
  v.get_component<engine::BoxCollider>()->set_enabled(false);
  lying(hs, v, star_look);
}

void on_wall(HouseScene& hs, engine::Object& o, void (*look_of)(HouseScene&, engine::Object&)) {
  look_of(hs, o);
  o.set_active(false);
}

void wreath_on_wall(HouseScene& hs, engine::Object& o) {
  on_wall(hs, o, wreath_look);
}

void star_on_wall(HouseScene& hs, engine::Object& o) {
  on_wall(hs, o, star_look);
}

// Markers in front of the wall places, off until their decoration is in the hands.
constexpr glm::vec3 kHangSize{1.4f, 2.0f, 1.4f};

void wreath_marker(HouseScene&, engine::Object& o) {
  place_marker(o, "decos1OnWallParticle", "DecosOnWall", kHangSize);
}

void star_marker(HouseScene&, engine::Object& o) {
  place_marker(o, "decos2OnWallParticle", "DecosOnWall", kHangSize);
}

void wire(HouseScene& hs, engine::Object& group) {
  // The cake's objects are every character's own fields.
  for (engine::Object* c : hs.characters) {
    auto* movement = c ? c->get_component<PlayerMovement>() : nullptr;
    if (!movement) continue;
    movement->kake1 = group.find("kake1");
    movement->kake2 = group.find("kake2");
    movement->cake3 = group.find("cake3");
    movement->cake4 = group.find("cake4");
  }
  UsefulFunctions* quests = quest_utility(hs);
  if (!quests) return;
  quests->decorationOnWall1 = group.find("decorationOnWall1");
  quests->decorationOnWall2 = group.find("decorationOnWall2");
  quests->decorationOnGround2 = group.find("decorationOnGround2");
  quests->decos1Prtlcl = group.find("decos1Prtlcl");
  quests->decos2Prtcl = group.find("decos2Prtcl");
}

}  // namespace

LevelEntry level_14() {
  LevelEntry l;
  l.icon = "quest_cake";
  l.start = {-4, 0, 1.4f};
  l.heading = 90;
  l.fetch = "Counter";
  l.deliver = "Beds";
  l.limit = 240;
  l.flight_offset = {-8, 7, -7};
  l.items = {
      {.name = "kake1", .at = world_at(kCakeOnCounter), .yaw = 20, .build = cake_on_counter},
      {.name = "PartyTable", .at = world_at(kPartyTable), .build = party_table},
      {.name = "kake2",
       .at = world_at(kPartyTable + glm::vec3(0, kTableTop + 0.01f, 0)),
       .yaw = 20,
       .build = cake_on_table},
      {.name = "cake3", .at = world_at(kPartyTable), .build = cake_marker},
      {.name = "cake4", .at = world_at(kPartyTable), .build = cake_place},
      {.name = "Deco1", .at = world_at({-9.3f, 0, 2.4f}), .yaw = 30, .build = wreath_on_floor},
      {.name = "decorationOnGround2",
       .at = world_at({-3.0f, 0, 5.4f}),
       .yaw = -20,
       .build = star_on_floor},
      {.name = "decorationOnWall1", .at = world_at(kWreathOnWall), .build = wreath_on_wall},
      {.name = "decorationOnWall2", .at = world_at(kStarOnWall), .build = star_on_wall},
      {.name = "decos1Prtlcl",
       .at = world_at({kWreathOnWall.x, 0, kWallFace + kHangFrom}),
       .build = wreath_marker},
      {.name = "decos2Prtcl",
       .at = world_at({kStarOnWall.x, 0, kWallFace + kHangFrom}),
       .build = star_marker},
  };
  l.wire = wire;
  l.route = {walk_into("kake1/CakePickup"),
             walk_into("cake4"),
             walk_into("Deco1"),
             walk_into("decos1Prtlcl/decos1OnWallParticle"),
             walk_into("decorationOnGround2/Deco2"),
             walk_into("decos2Prtcl/decos2OnWallParticle")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
