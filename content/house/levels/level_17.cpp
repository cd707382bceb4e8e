// Level 17, the umbrella: from the kitchen's back door out to the snowman, who is melting in the
// sun. The umbrella stands open on the patio; taking it wakes the spot beside the snowman, and
// holding it over him there for two seconds wins.

#include <string>
#include <vector>

#include "content/house/catalogue/level_table.h"
#include "content/house/catalogue/quest_kit.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/collider.h"
#include "engine/render.h"
#include "progress/characters.h"

namespace content::house {

namespace {

constexpr glm::vec3 kUmbrellaOnPatio{7.5f, 0, 9.5f};

// What taking the umbrella switches on: the spot beside the snowman, and the umbrella in every
// character's hands (each holds its own copy, characters/carried_things.cpp).
std::vector<const char*> taken_umbrella() {
  static const std::vector<std::string> in_hands = [] {
    std::vector<std::string> out;
    for (const Character& c : kCharacters)
      out.push_back(std::string(c.name) + "/Model/Hands/Umbrella");
    return out;
  }();
  std::vector<const char*> on = {"UmbrellaPoint"};
  for (const std::string& path : in_hands) on.push_back(path.c_str());
  return on;
}

void melting_snowman(HouseScene& hs, engine::Object& o) {
  snowman_look(hs, o);
  make_solid(o, {1.0f, 1.7f, 1.0f});
  const MaterialRef water = make_material("meltwater", {0.55f, 0.78f, 0.95f, 1});
  look(o, engine::Shape::Cylinder, {1.9f, 0.012f, 0}, water, {0.15f, 0.006f, 0.1f});
  // Drops running off him, all round.
  engine::Object& drips = o.create_child("Drips");
  drips.set_local_position({0, 1.7f, 0});
  drips.set_local_euler({90, 0, 0});  // the spray's forward, pointing down
  auto& drops = drips.add_component<engine::ParticleEffect>();
  drops.kind = engine::ParticleEffect::Kind::Spray;
  drops.color = {0.6f, 0.82f, 1.0f, 1};
  drops.radius = 2.2f;
  drops.rate = 26;
  drops.speed = 0.4f;
  drops.size = 0.05f;
  drops.lifetime = 1.2f;
}

void umbrella_standing(HouseScene& hs, engine::Object& o) {
  engine::Object& u = o.create_child("Look");
  u.set_local_position({0, 0.05f, 0});
  umbrella_look(hs, u);
  floor_sparks(o, kQuestSparks, 0.5f);
}

// Beside the snowman: off until the umbrella is in the hand. It stays, so every time the
// character comes back under it reports again.
void under_the_umbrella(HouseScene&, engine::Object& o) {
  make_quest_volume(o, "UmbrellaPoint", {2.6f, 2.0f, 2.6f});
  floor_sparks(o, kPlaceSparks, 1.1f);
  o.set_active(false);
}

}  // namespace

LevelEntry level_17() {
  LevelEntry l;
  l.icon = "quest_umbrella";
  l.start = {kBackDoor.x, 0, 5.9f};
  l.heading = 0;
  l.fetch = "SnowmanPlace";
  l.limit = 210;
  l.flight_offset = {8, 7, -7};
  l.items = {
      {.name = "Snowman", .at = at_fetch(), .yaw = 200, .build = melting_snowman},
      {.name = "Umbrella", .at = world_at(kUmbrellaOnPatio), .build = umbrella_standing},
      {.name = "UmbrellaPoint", .at = at_fetch(), .build = under_the_umbrella},
  };
  l.zones = {
      {.kind = Zone::Kind::Switch,
       .name = "UmbrellaPickup",
       .at = world_at(kUmbrellaOnPatio),
       .footprint = {1.6f, 1.6f},
       .on = taken_umbrella(),
       .off = {"Umbrella", "UmbrellaPickup/particles"}},
  };
  l.route = {walk_to("UmbrellaPickup"), walk_into("UmbrellaPoint")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
