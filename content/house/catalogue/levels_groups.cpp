// What each level switches on: its start point, its objects group (its props and zones, built by
// zones.cpp) and its specifics group with the guidance. A level with two stages (the catalogue's
// rule) marks what to fetch in child 0 and where to bring it in child 1, where a fire level's
// fire is child 1; the other levels mark their one place. Level 6 also has the table's cover
// cloth, which it takes off the table.

#include <string>

#include "content/house/catalogue/level_table.h"
#include "content/house/catalogue/levels_parts.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/render.h"
#include "house/rotate.h"
#include "house/rotate_around_object.h"
#include "story/level_manager.h"

namespace content::house {

namespace {

constexpr engine::Color kFetchColour{1.0f, 0.84f, 0.2f, 1};
constexpr engine::Color kDeliverColour{0.35f, 0.9f, 0.45f, 1};

glm::vec3 place_of(const HouseScene& hs, const char* spot) {
  engine::Object* o = spot ? hs.spot(spot) : nullptr;
  return o ? o->position() : kStartPoint;
}

// A glowing arrow pointing down at a place, `height` over it, in a ring of rising sparks. All
// that shows is the marker's first child, "arrow", so hiding that hides the marker. The arrow
// spins about the vertical (Rotate), its blade flat so the turning shows, and a spark circles
// it (RotateAroundObject), so the marker catches the eye from any side.
engine::Object& marker(HouseScene& hs, engine::Object& parent, const std::string& name,
                       const char* spot, float height, engine::Color colour) {
  engine::Object& m = place(parent, name, place_of(hs, spot) + glm::vec3(0, height, 0));
  engine::Object& arrow = m.create_child("arrow");
  arrow.set_local_euler({180, 0, 0});
  arrow.add_component<Rotate>();
  auto& sparks = arrow.add_component<engine::ParticleEffect>();
  sparks.kind = engine::ParticleEffect::Kind::Marker;
  sparks.color = colour;
  sparks.radius = 0.35f;
  sparks.rate = 24;
  const MaterialRef glow = make_material("marker", colour, 1.0f);
  engine::Object& blade = arrow.create_child("blade");
  blade.set_local_scale({1, 1, 0.3f});
  look(blade, engine::Shape::Cone, {0.4f, 0.5f, 0.4f}, glow).cast_shadows = false;
  engine::Object& spark = arrow.create_child("spark");
  spark.set_local_position({0.42f, -0.05f, 0});
  look(spark, engine::Shape::Sphere, glm::vec3(0.1f), glow).cast_shadows = false;
  auto& orbit = spark.add_component<RotateAroundObject>();
  orbit.player = &arrow;
  orbit.axis = {0, 1, 0};
  orbit.angle = 3;
  return m;
}

void fire(HouseScene& hs, engine::Object& stage, const char* spot, float height) {
  engine::Object& f = place(stage, "Fire", place_of(hs, spot) + glm::vec3(0, height, 0));
  auto& flames = f.add_component<engine::ParticleEffect>();
  flames.kind = engine::ParticleEffect::Kind::Fire;
  flames.color = {1.0f, 0.45f, 0.1f, 1};
  flames.radius = 0.3f;
  flames.rate = 60;
  flames.size = 0.22f;
  auto& smoke = f.create_child("Smoke").add_component<engine::ParticleEffect>();
  smoke.kind = engine::ParticleEffect::Kind::Smoke;
  smoke.color = {0.35f, 0.33f, 0.32f, 0.8f};
  smoke.rate = 12;
  smoke.lifetime = 2.5f;
}

void table_cover(HouseScene& hs, LevelManager& catalogue) {
  engine::Object* table = hs.spot("LawnTable");
  if (!table) return;
  engine::Object& cover = place(*table, "m_l6tableCover", table->position());
  look(cover, engine::Shape::Box, {1.72f, 0.02f, 1.12f}, hs.paint.tablecloth, {0, 0.805f, 0});
  for (float z : {-0.56f, 0.56f})
    look(cover, engine::Shape::Box, {1.72f, 0.22f, 0.015f}, hs.paint.tablecloth, {0, 0.7f, z});
  catalogue.m_l6tableCover = &cover;
}

}  // namespace

void build_level_groups(HouseScene& hs, engine::Object& catalogue_object, LevelManager& catalogue) {
  for (int n = 1; n <= kLevelCount; ++n) {
    const LevelEntry& entry = level_table()[static_cast<std::size_t>(n - 1)];
    const LevelManager::Level& fields = *LevelManager::level(n);

    engine::Object& start = place(catalogue_object, fields.playerPositionName, entry.start);
    catalogue.*fields.playerPosition = &start;

    engine::Object& objects = place(catalogue_object, fields.ObjectsName, glm::vec3(0.0f));
    objects.set_active(false);
    catalogue.*fields.Objects = &objects;

    engine::Object& specifics = place(catalogue_object, fields.SpecificsName, glm::vec3(0.0f));
    if (fields.two_stages) {
      engine::Object& first = place(specifics, "Stage1", glm::vec3(0.0f));
      marker(hs, first, "FetchMarker", entry.fetch, entry.fetch_marker_height, kFetchColour);
      if (fields.fire && entry.burning_from_start)
        fire(hs, first, entry.deliver, entry.fire_height);
      engine::Object& second = place(specifics, "Stage2", glm::vec3(0.0f));
      marker(hs, second, "DeliverMarker", entry.deliver, entry.deliver_marker_height,
             kDeliverColour);
      if (fields.fire) fire(hs, second, entry.deliver, entry.fire_height);
      second.set_active(false);
    } else {
      marker(hs, specifics, "Marker", entry.fetch, entry.fetch_marker_height, kFetchColour);
    }
    if (entry.specifics) entry.specifics(hs, specifics);
    specifics.set_active(false);
    catalogue.*fields.Specifics = &specifics;
  }
  table_cover(hs, catalogue);
}

}  // namespace content::house
