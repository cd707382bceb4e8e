// What each level switches on: its start point, its objects group (filled by the item and quest
// parts) and its specifics group with the guidance. For levels 2 to 10 the specifics hold two
// stages: child 0 marks what to fetch, child 1 where to bring it; for levels 5 and 10 child 1 of
// the second stage is the fire. The other levels mark their one place. Level 6 also has the
// table's cover cloth, which it takes off the table.

#include <string>

#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "content/house/levels_parts.h"
#include "engine/render.h"
#include "story/level_manager.h"

namespace content::house {

const std::array<LevelPlan, 17>& level_plans() {
  static const std::array<LevelPlan, 17> plans = {{
      {"BookShelf", nullptr, 90, {7, 7, -7}},       // 1 the book
      {"Shelf", "Oven", 150, {-7, 7, -8}},          // 2 cook with the pan
      {"Bowl", "Dog", 180, {7, 7, -8}},             // 3 the pet's food
      {"Counter", "Neighbour", 180, {-8, 7, -7}},   // 4 the knife
      {"Extinguisher", "Oven", 150, {-7, 7, -8}},   // 5 the oven fire
      {"LawnTable", "Washer", 210, {-7, 7, -8}},    // 6 the table cloth
      {"Shelf", "Oven", 150, {-7, 7, -8}},          // 7 pasta
      {"Counter", "Beds", 180, {-8, 7, -7}},        // 8 food for the children
      {"Counter", "Neighbour", 180, {-8, 7, -7}},   // 9 the cheese
      {"KickOff", "Goal", 240, {8, 7, -7}},         // 10 football
      {"CatPerch", nullptr, 240, {-8, 5, -7}},      // 11 the cat in the tree
      {"SnowmanPlace", nullptr, 240, {-8, 7, -7}},  // 12 the snowman
      {"Bowl", "Dog", 180, {7, 7, -8}},             // 13 the pet's food again
      {"Counter", "Beds", 240, {-8, 7, -7}},        // 14 cake and decorations
      {"Garden", "NieceDoor", 240, {-8, 7, -8}},    // 15 the key for the niece
      {"Counter", "Neighbour", 180, {-8, 7, -7}},   // 16 the friend's diamond
      {"SnowmanPlace", nullptr, 210, {8, 7, -7}},   // 17 the umbrella
  }};
  return plans;
}

namespace {

using Field = engine::Ref<engine::Object> LevelManager::*;

struct LevelFields {
  Field start_point, objects, specifics;
  const char* start_name;
};

// The catalogue's fields for level n at n - 1, with the name its start point carries (the
// field's, irregular capitals included).
const std::array<LevelFields, 17>& level_fields() {
  static const std::array<LevelFields, 17> fields = {{
      {&LevelManager::m_l1playerPosition, &LevelManager::m_l1Objects, &LevelManager::m_l1Specifics,
       "m_l1playerPosition"},
      {&LevelManager::m_l2playerPosition, &LevelManager::m_l2Objects, &LevelManager::m_l2Specifics,
       "m_l2playerPosition"},
      {&LevelManager::m_l3PlayerPosition, &LevelManager::m_l3Objects, &LevelManager::m_l3Specifics,
       "m_l3PlayerPosition"},
      {&LevelManager::m_l4PlayerPosition, &LevelManager::m_l4Objects, &LevelManager::m_l4Specifics,
       "m_l4PlayerPosition"},
      {&LevelManager::m_l5PlayerPosition, &LevelManager::m_l5Objects, &LevelManager::m_l5Specifics,
       "m_l5PlayerPosition"},
      {&LevelManager::m_l6PlayerPosition, &LevelManager::m_l6Objects, &LevelManager::m_l6Specifics,
       "m_l6PlayerPosition"},
      {&LevelManager::m_l7playerPosition, &LevelManager::m_l7Objects, &LevelManager::m_l7Specifics,
       "m_l7playerPosition"},
      {&LevelManager::m_l8playerPosition, &LevelManager::m_l8Objects, &LevelManager::m_l8Specifics,
       "m_l8playerPosition"},
      {&LevelManager::m_l9playerPosition, &LevelManager::m_l9Objects, &LevelManager::m_l9Specifics,
       "m_l9playerPosition"},
      {&LevelManager::m_l10playerPosition, &LevelManager::m_l10Objects,
       &LevelManager::m_l10Specifics, "m_l10playerPosition"},
      {&LevelManager::m_l11playerPosition, &LevelManager::m_l11Objects,
       &LevelManager::m_l11Specifics, "m_l11playerPosition"},
      {&LevelManager::m_l12playerPosition, &LevelManager::m_l12Objects,
       &LevelManager::m_l12Specifics, "m_l12playerPosition"},
      {&LevelManager::m_l13playerPosition, &LevelManager::m_l13Objects,
       &LevelManager::m_l13Specifics, "m_l13playerPosition"},
      {&LevelManager::m_l14playerPosition, &LevelManager::m_l14Objects,
       &LevelManager::m_l14Specifics, "m_l14playerPosition"},
      {&LevelManager::m_l15playerPosition, &LevelManager::m_l15Objects,
       &LevelManager::m_l15Specifics, "m_l15playerPosition"},
      {&LevelManager::m_l16playerPosition, &LevelManager::m_l16Objects,
       &LevelManager::m_l16Specifics, "m_l16playerPosition"},
      {&LevelManager::m_l17playerPosition, &LevelManager::m_l17Objects,
       &LevelManager::m_l17Specifics, "m_l17playerPosition"},
  }};
  return fields;
}

constexpr engine::Color kFetchColour{1.0f, 0.84f, 0.2f, 1};
constexpr engine::Color kDeliverColour{0.35f, 0.9f, 0.45f, 1};

glm::vec3 place_of(const HouseScene& hs, const char* spot) {
  engine::Object* o = spot ? hs.spot(spot) : nullptr;
  return o ? o->position() : kStartPoint;
}

// How high over a place its marker floats: above the tall book shelf, over the others' heads.
float marker_height(const char* spot) {
  const std::string s = spot ? spot : "";
  if (s == "BookShelf") return 2.6f;
  if (s == "CatPerch") return 0.9f;
  return 2.0f;
}

// A glowing arrow pointing down at a place, in a ring of rising sparks.
engine::Object& marker(HouseScene& hs, engine::Object& parent, const std::string& name,
                       const char* spot, engine::Color colour) {
  engine::Object& m =
      place(parent, name, place_of(hs, spot) + glm::vec3(0, marker_height(spot), 0));
  auto& sparks = m.add_component<engine::ParticleEffect>();
  sparks.kind = engine::ParticleEffect::Kind::Marker;
  sparks.color = colour;
  sparks.radius = 0.35f;
  sparks.rate = 24;
  engine::Object& arrow = m.create_child("arrow");
  arrow.set_local_euler({180, 0, 0});
  auto& mesh =
      look(arrow, engine::Shape::Cone, {0.35f, 0.5f, 0.35f}, make_material("marker", colour, 1.0f));
  mesh.cast_shadows = false;
  return m;
}

void fire(HouseScene& hs, engine::Object& stage, const char* spot, float lift) {
  engine::Object& f = place(stage, "Fire", place_of(hs, spot) + glm::vec3(0, lift, 0));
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
  for (int n = 1; n <= 17; ++n) {
    const LevelPlan& plan = level_plans()[static_cast<std::size_t>(n - 1)];
    const LevelFields& f = level_fields()[static_cast<std::size_t>(n - 1)];
    const std::string id = std::to_string(n);

    engine::Object& start = place(catalogue_object, f.start_name, kStartPoint, kStartHeading);
    catalogue.*f.start_point = &start;

    engine::Object& objects = place(catalogue_object, "m_l" + id + "Objects", glm::vec3(0.0f));
    objects.set_active(false);
    catalogue.*f.objects = &objects;

    engine::Object& specifics = place(catalogue_object, "m_l" + id + "Specifics", glm::vec3(0.0f));
    if (n >= 2 && n <= 10) {
      engine::Object& first = place(specifics, "Stage1", glm::vec3(0.0f));
      marker(hs, first, "FetchMarker", plan.fetch, kFetchColour);
      engine::Object& second = place(specifics, "Stage2", glm::vec3(0.0f));
      marker(hs, second, "DeliverMarker", plan.deliver, kDeliverColour);
      // Child 1 of the second stage: the oven's fire for level 5; for level 10 a flare by the
      // goal, which the catalogue records the same way.
      if (n == 5) fire(hs, second, plan.deliver, 1.0f);
      if (n == 10) fire(hs, second, plan.deliver, 2.1f);
      second.set_active(false);
    } else {
      marker(hs, specifics, "Marker", plan.fetch, kFetchColour);
    }
    specifics.set_active(false);
    catalogue.*f.specifics = &specifics;
  }
  table_cover(hs, catalogue);
}

}  // namespace content::house
