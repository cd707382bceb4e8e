// Level 6, the table cloth: from the laundry out to the lawn table, where a dirty cloth lies in
// place of the clean cover, and back to the washer, which runs once the cloth is in.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/render.h"

namespace content::house {

namespace {

engine::ParticleEffect& effect(engine::Object& o, engine::ParticleEffect::Kind kind,
                               engine::Color colour) {
  auto& fx = o.add_component<engine::ParticleEffect>();
  fx.kind = kind;
  fx.color = colour;
  return fx;
}

// What the washing level switches as it goes, besides its stages: the second stage's washer
// running (child 1, off until the cloth is in; child 0 is the marker over the washer, which the
// put-down hides), soap on the washer (child 2), a puff of dust where the cloth is lifted (child
// 3, off until then) and the flies over the dirty cloth (child 4, gone once it is lifted).
void washing_parts(HouseScene& hs, engine::Object& group) {
  engine::Object* washer = hs.spot("Washer");
  engine::Object* table = hs.spot("LawnTable");
  engine::Object* second = group.child(1);
  if (!washer || !table || !second) return;
  const glm::vec3 door = washer->transform_point({0, 0.45f, 0.4f});

  engine::Object& running = place(*second, "WasherRunning", door);
  auto& suds = effect(running, engine::ParticleEffect::Kind::Sparkle, {0.75f, 0.9f, 1.0f, 1});
  suds.radius = 0.3f;
  suds.rate = 40;
  suds.size = 0.1f;
  engine::Object& bubbles = place(running, "bubbles", door + glm::vec3(0, 0.5f, 0));
  auto& rising = effect(bubbles, engine::ParticleEffect::Kind::Marker, {0.9f, 0.97f, 1.0f, 1});
  rising.radius = 0.25f;
  rising.rate = 20;
  rising.size = 0.12f;
  look(running, engine::Shape::Sphere, {0.34f, 0.34f, 0.06f},
       make_material("suds", {0.85f, 0.93f, 1.0f, 1}, 0.3f));
  running.set_rotation(washer->rotation());
  running.set_active(false);

  engine::Object& soap = place(group, "SoapBottle", washer->transform_point({0.2f, 0.9f, 0}));
  look(soap, engine::Shape::Cylinder, {0.1f, 0.22f, 0}, hs.paint.toy_blue, {0, 0.11f, 0});
  look(soap, engine::Shape::Cylinder, {0.04f, 0.05f, 0}, hs.paint.pillow, {0, 0.245f, 0});

  engine::Object& dust = place(group, "DustPuff", table->position() + glm::vec3(0, 0.9f, 0));
  auto& puff = effect(dust, engine::ParticleEffect::Kind::Burst, {0.6f, 0.5f, 0.38f, 0.9f});
  puff.looping = false;
  puff.rate = 40;
  puff.speed = 1.5f;
  puff.size = 0.14f;
  dust.set_active(false);

  engine::Object& flies = place(group, "Flies", table->position() + glm::vec3(0, 1.1f, 0));
  auto& buzz = effect(flies, engine::ParticleEffect::Kind::Sparkle, {0.15f, 0.13f, 0.1f, 1});
  buzz.radius = 0.45f;
  buzz.rate = 12;
  buzz.size = 0.05f;
}

}  // namespace

LevelEntry level_06() {
  LevelEntry l;
  l.icon = "quest_cloth";
  l.start = kLaundry.centre();
  l.heading = 0;
  l.fetch = "LawnTable";
  l.deliver = "Washer";
  l.limit = 210;
  l.flight_offset = {-7, 7, -8};
  l.specifics = washing_parts;
  l.items = {
      {.name = "dirtycloth", .at = at_fetch(), .build = dirty_cloth_item, .room = "lawn"},
  };
  l.zones = {
      // On the house side of the table.
      {.kind = Zone::Kind::PickUp,
       .name = "ClothZone",
       .at = at_fetch({0, 0, -1.1f}),
       .footprint = {2.4f, 1.6f},
       .item = "dirtycloth"},
      // In front of the washer; the press raps its buttons.
      {.kind = Zone::Kind::PutDown,
       .name = "WasherZone",
       .at = at_deliver({-1.0f, 0, 0}),
       .footprint = {2.0f, 2.0f},
       .gesture = 1,
       .target = at_deliver({-0.4f, 0.45f, 0}),
       .second_stage = true},
  };
  l.route = {walk_to("ClothZone"), tap("m_PickUpButton"), walk_to("WasherZone"),
             tap("m_PickUpButton")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
