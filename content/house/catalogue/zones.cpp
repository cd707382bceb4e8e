// The props and trigger zones of the levels, as their entries in the level table give them, each
// in its level's objects group below the catalogue (an item zone may hang in the level's second
// stage instead), so it is live only while that level is played and finds the catalogue above
// it; a prop that belongs to a room stands in that room's group instead, in the visit that plays
// its level. Every level-end, stage and switch zone has a marker effect on the floor, its child
// "particles" (the level-end and stage zones' field of that name points at it), switched off when
// the zone has done its part. An item zone's first child is its target instead.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/house/catalogue/level_table.h"
#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "engine/collider.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "player/pick_item.h"
#include "progress/progress_store.h"
#include "story/level_manager.h"
#include "story/next_particles.h"
#include "story/objectonoff.h"
#include "story/trigger_level_end.h"

namespace content::house {

namespace {

constexpr engine::Color kStageColour{1.0f, 0.84f, 0.2f, 1};
constexpr engine::Color kEndColour{0.35f, 0.9f, 0.45f, 1};
constexpr engine::Color kSwitchColour{0.4f, 0.7f, 1.0f, 1};
constexpr engine::Color kTrailColour{0.6f, 0.95f, 1.0f, 1};

// Zones reach 2 m up from the floor, so the character's whole capsule fits in.
constexpr float kZoneHeight = 2.0f;
// A level-end zone is a ball at chest height that the character's 0.3 m capsule touches a
// little under 0.9 m from its middle: it stops the character dead, so it has to stop it where
// reaching a place counts as having arrived (the walking player's arrival radius too), never
// short of it.
constexpr float kLevelEndRadius = 0.58f;
constexpr float kChestHeight = 0.9f;

// The ring of sparks on the floor that marks a zone, the zone's child "particles".
engine::Object& floor_marker(engine::Object& z, float radius, engine::Color colour) {
  engine::Object& marker = place(z, "particles", z.position() + glm::vec3(0, 0.05f, 0));
  floor_sparks(marker, colour, radius);
  return marker;
}

// A trigger box standing on the floor at `at`, `footprint` across (x) and deep (z), marked.
engine::Object& zone(engine::Object& group, const std::string& name, glm::vec3 at,
                     glm::vec2 footprint, engine::Color colour) {
  engine::Object& z = place(group, name, at);
  z.add_component<engine::BoxCollider>(glm::vec3(footprint.x, kZoneHeight, footprint.y),
                                       glm::vec3(0, kZoneHeight * 0.5f, 0))
      .set_trigger(true);
  floor_marker(z, 0.5f * std::min(footprint.x, footprint.y), colour);
  return z;
}

TriggerLevelEnd& wire(engine::Object& z, TriggerLevelEnd::CallType call) {
  auto& t = z.add_component<TriggerLevelEnd>();
  t.callType = call;
  t.particles = z.find("particles");
  return t;
}

TriggerLevelEnd& stage_zone(engine::Object& group, const std::string& name, glm::vec3 at,
                            glm::vec2 footprint) {
  return wire(zone(group, name, at, footprint, kStageColour),
              TriggerLevelEnd::CallType::LEVEL_MANAGER);
}

// Starts inactive: something in the level wakes it.
TriggerLevelEnd& end_zone(engine::Object& group, const std::string& name, glm::vec3 at) {
  engine::Object& z = place(group, name, at);
  z.add_component<engine::SphereCollider>(kLevelEndRadius, glm::vec3(0, kChestHeight, 0))
      .set_trigger(true);
  floor_marker(z, 0.6f, kEndColour);
  z.set_active(false);
  return wire(z, TriggerLevelEnd::CallType::LEVEL_END);
}

// A trail of markers one ahead of the player: the player's own handling of a "Path" marker shows
// the next one. The first marker is "Path1"; each later one is the child "nextParticles" (the
// field that points at it) of its own holder "Path2", "Path3" ..., which stays on, so every
// marker has a path of its own.
void trail(engine::Object& group, const std::string& name, const std::vector<glm::vec3>& points) {
  engine::Object& t = place(group, name, points.front());
  NextParticles* previous = nullptr;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string id = "Path" + std::to_string(i + 1);
    engine::Object& m = previous ? place(place(t, id, points[i]), "nextParticles", points[i])
                                 : place(t, id, points[i]);
    m.set_tag("Path");
    m.add_component<engine::SphereCollider>(0.7f, glm::vec3(0, 0.9f, 0)).set_trigger(true);
    auto& sparks = m.add_component<engine::ParticleEffect>();
    sparks.kind = engine::ParticleEffect::Kind::Marker;
    sparks.color = kTrailColour;
    sparks.radius = 0.3f;
    sparks.rate = 16;
    sparks.size = 0.08f;
    auto& marker = m.add_component<NextParticles>();
    if (previous) previous->nextParticles = &m;
    previous = &marker;
    m.set_active(false);
  }
}

// A pick-up, put-down or spray zone standing on the floor at `at`, its first child "target" at
// `target`, showing the chosen character's action button.
void item_zone(HouseScene& hs, engine::Object& parent, const Zone& z, glm::vec3 at,
               glm::vec3 target, engine::Object* item) {
  engine::Object& o = place(parent, z.name, at);
  o.add_component<engine::BoxCollider>(glm::vec3(z.footprint.x, kZoneHeight, z.footprint.y),
                                       glm::vec3(0, kZoneHeight * 0.5f, 0))
      .set_trigger(true);
  place(o, "target", target);
  auto& p = o.add_component<pickItem>();
  p.item = item;
  p.m_Animation = z.gesture;
  p.pickupItem = z.kind == Zone::Kind::PickUp;
  p.placeItem = z.kind == Zone::Kind::PutDown;
  p.throwParticles = z.kind == Zone::Kind::Spray;
  for (engine::Object* set : hs.controls) {
    engine::Object* button = set ? set->find("m_PickUpButton") : nullptr;
    p.pickup.emplace_back(button ? button->get_component<engine::Button>() : nullptr);
  }
}

// Where `at` stands, given the level's two places.
glm::vec3 position(const At& at, const engine::Object* fetch, const engine::Object* deliver) {
  switch (at.from) {
    case At::From::Fetch:
      return fetch->position() + at.offset;
    case At::From::Deliver:
      return deliver->position() + at.offset;
    case At::From::World:
      break;
  }
  return at.offset;
}

bool needs(const At& at, At::From from) {
  return at.from == from;
}

// Where a level's objects are looked up by path: its objects group, its props in rooms (by
// their names), the catalogue, then the roots of the scene (what the characters carry).
struct LevelParts {
  engine::Object& group;
  engine::Object& catalogue_object;
  std::vector<engine::Object*> in_rooms;
  // Props in rooms that this visit does not build, as its level is not the one played.
  std::vector<std::string> elsewhere;

  bool not_built(const std::string& path) const {
    for (const std::string& name : elsewhere)
      if (path == name || path.rfind(name + "/", 0) == 0) return true;
    return false;
  }
  engine::Object* in_level(const std::string& path) const {
    if (engine::Object* o = group.find(path)) return o;
    for (engine::Object* prop : in_rooms) {
      if (path == prop->name()) return prop;
      if (path.rfind(prop->name() + "/", 0) == 0)
        if (engine::Object* o = prop->find(path.substr(prop->name().size() + 1))) return o;
    }
    return nullptr;
  }
  engine::Object* find(const std::string& path) const {
    if (engine::Object* o = in_level(path)) return o;
    if (engine::Object* o = catalogue_object.find(path)) return o;
    return group.scene() ? group.scene()->find(path) : nullptr;
  }
};

std::vector<engine::Ref<engine::Object>> parts(HouseScene& hs, int level, const LevelParts& where,
                                               const std::vector<const char*>& paths) {
  std::vector<engine::Ref<engine::Object>> out;
  for (const char* path : paths) {
    if (where.not_built(path)) continue;
    if (engine::Object* o = where.find(path)) {
      out.emplace_back(o);
    } else {
      hs.scene.world().log().write("house: level " + std::to_string(level) + " has no " + path +
                                   " to switch");
    }
  }
  return out;
}

// The props and zones of one level, in its objects group and (when `played`) its rooms. Bad
// content (a place or a room the entry needs is missing): say so, and that level goes without
// them.
void build_level(HouseScene& hs, int level, const LevelEntry& entry, engine::Object& group,
                 engine::Object& catalogue_object, engine::Object* second_stage, bool played) {
  const engine::Object* fetch = entry.fetch ? hs.spot(entry.fetch) : nullptr;
  const engine::Object* deliver = entry.deliver ? hs.spot(entry.deliver) : nullptr;
  bool placed = true;
  auto check = [&](const At& at) {
    if ((needs(at, At::From::Fetch) && !fetch) || (needs(at, At::From::Deliver) && !deliver))
      placed = false;
  };
  for (const Item& item : entry.items) {
    check(item.at);
    if (item.room && !hs.room(item.room)) placed = false;
  }
  for (const Zone& z : entry.zones) {
    check(z.at);
    check(z.target);
  }
  if (!placed) {
    hs.scene.world().log().write("house: level " + std::to_string(level) +
                                 " has no place for its zones");
    return;
  }

  LevelParts where{group, catalogue_object, {}, {}};
  for (const Item& item : entry.items) {
    if (item.room && !played) {
      where.elsewhere.push_back(item.name);
      continue;
    }
    engine::Object& parent = item.room ? *hs.room(item.room) : group;
    engine::Object& o = place(parent, item.name, position(item.at, fetch, deliver), item.yaw);
    if (item.build) item.build(hs, o);
    if (item.room) where.in_rooms.push_back(&o);
  }
  // Switch zones name the other parts of the level, so they are wired once all are built.
  std::vector<std::pair<const Zone*, objectonoff*>> switches;
  for (const Zone& z : entry.zones) {
    const glm::vec3 at = position(z.at, fetch, deliver);
    switch (z.kind) {
      case Zone::Kind::Stage:
        stage_zone(group, z.name, at, z.footprint);
        break;
      case Zone::Kind::End:
        if (z.by_layer)
          end_zone(group, z.name, at).detectionBase = TriggerLevelEnd::DetectionBase::LAYER;
        else
          end_zone(group, z.name, at);
        break;
      case Zone::Kind::Switch:
        switches.push_back(
            {&z,
             &zone(group, z.name, at, z.footprint, kSwitchColour).add_component<objectonoff>()});
        break;
      case Zone::Kind::Trail:
        if (!z.points.empty()) trail(group, z.name, z.points);
        break;
      case Zone::Kind::PickUp:
      case Zone::Kind::PutDown:
      case Zone::Kind::Spray: {
        engine::Object* item = z.item ? where.in_level(z.item) : nullptr;
        if (z.item && !item && !where.not_built(z.item))
          hs.scene.world().log().write("house: level " + std::to_string(level) + " has no " +
                                       z.item + " to offer");
        engine::Object* parent = z.second_stage ? second_stage : &group;
        if (!parent) {
          hs.scene.world().log().write("house: level " + std::to_string(level) +
                                       " has no second stage for " + z.name);
          break;
        }
        item_zone(hs, *parent, z, at, position(z.target, fetch, deliver), item);
        break;
      }
    }
  }
  for (auto& [z, onoff] : switches) {
    onoff->objecton = parts(hs, level, where, z->on);
    onoff->objectoff = parts(hs, level, where, z->off);
    onoff->objectdestroy = parts(hs, level, where, z->destroy);
  }
  if (entry.wire) entry.wire(hs, group);
}

}  // namespace

void build_zones(HouseScene& hs) {
  engine::Object* object = hs.scene.find("LevelManager");
  LevelManager* catalogue = object ? object->get_component<LevelManager>() : nullptr;
  if (!catalogue) {
    hs.scene.world().log().write("house: no level catalogue for the zones");
    return;
  }
  // The level this visit plays, as the game manager will read it (an index: any stored value,
  // so no arithmetic on it).
  const int32_t played = ProgressStore::read(hs.scene.world().settings(), kLevelKey);
  for (int n = 1; n <= kLevelCount; ++n) {
    const LevelManager::Level& fields = *LevelManager::level(n);
    engine::Object* group = (catalogue->*fields.Objects).get();
    if (!group) continue;
    engine::Object* specifics = (catalogue->*fields.Specifics).get();
    engine::Object* second_stage = fields.two_stages && specifics ? specifics->child(1) : nullptr;
    build_level(hs, n, level_table()[static_cast<std::size_t>(n - 1)], *group, *object,
                second_stage, n - 1 == played);
  }
}

}  // namespace content::house
