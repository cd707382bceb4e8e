// The trigger zones of the levels, each in its level's objects group below the catalogue, so it
// is live only while that level is played and finds the catalogue above it:
// - level 10: the kick-off spot moves the football level on to the goal;
// - level 15: taking the key in the garden wakes the zone at the niece's door, which ends the
//   level, and a trail of markers back to the house;
// - level 16: taking the diamond from the kitchen counter wakes the zone by the friend at the
//   front, which ends the level.
// Every zone has a marker effect on the floor, its child "particles" (the level-end and stage
// zones' field of that name points at it), switched off when the zone has done its part.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/house/characters.h"
#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "engine/collider.h"
#include "engine/render.h"
#include "engine/world.h"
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
  auto& sparks = marker.add_component<engine::ParticleEffect>();
  sparks.kind = engine::ParticleEffect::Kind::Marker;
  sparks.color = colour;
  sparks.radius = radius;
  sparks.rate = 30;
  sparks.size = 0.1f;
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

// Someone waiting for the player, built like the characters but smaller and still.
void figure(engine::Object& group, const std::string& name, glm::vec3 at, float yaw,
            int look_index) {
  const CharacterLook c = character_look(look_index);
  engine::Object& f = place(group, name, at, yaw);
  look(f, engine::Shape::Capsule, {0.38f, 0.6f, 0}, c.trousers, {0, 0.45f, 0});
  look(f, engine::Shape::Capsule, {0.4f, 0.62f, 0}, c.shirt, {0, 0.95f, 0});
  look(f, engine::Shape::Sphere, glm::vec3(0.34f), c.skin, {0, 1.42f, 0});
  look(f, engine::Shape::Sphere, glm::vec3(0.36f), c.hair, {0, 1.48f, -0.04f});
}

// Bad content: say what is missing, and that level goes without its zones.
bool present(HouseScene& hs, int level, std::initializer_list<const engine::Object*> parts) {
  for (const engine::Object* p : parts)
    if (!p) {
      hs.scene.world().log().write("house: level " + std::to_string(level) +
                                   " has no place for its zones");
      return false;
    }
  return true;
}

void football(HouseScene& hs, LevelManager& catalogue) {
  engine::Object* group = catalogue.m_l10Objects.get();
  engine::Object* spot = hs.spot("KickOff");
  if (!present(hs, 10, {group, spot})) return;
  stage_zone(*group, "KickOffZone", spot->position(), {2.4f, 2.4f});
}

// The way back from the garden to the house, one marker ahead of the player: the player's own
// handling of a "Path" marker shows the next one. The first marker is "Path1"; each later one is
// the child "nextParticles" (the field that points at it) of its own holder "Path2", "Path3" ...,
// which stays on, so every marker has a path of its own.
engine::Object* trail(engine::Object& group, const std::vector<glm::vec3>& points) {
  engine::Object& t = place(group, "KeyTrail", points.front());
  NextParticles* previous = nullptr;
  engine::Object* first = nullptr;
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
    if (!first) first = &m;
  }
  return first;
}

void niece(HouseScene& hs, LevelManager& catalogue) {
  engine::Object* group = catalogue.m_l15Objects.get();
  engine::Object* garden = hs.spot("Garden");
  if (!present(hs, 15, {group, garden})) return;
  const glm::vec3 key_at = garden->position() + glm::vec3(0, 0, -1.0f);

  engine::Object& key = place(*group, "Key", key_at + glm::vec3(0, 0.06f, 0), 30);
  const MaterialRef gold = make_material("key_gold", {1.0f, 0.8f, 0.2f, 1}, 0.6f);
  look(key, engine::Shape::Cylinder, {0.22f, 0.04f, 0}, gold, {0, 0, -0.14f});
  look(key, engine::Shape::Box, {0.05f, 0.04f, 0.3f}, gold, {0, 0, 0.08f});
  look(key, engine::Shape::Box, {0.1f, 0.04f, 0.04f}, gold, {0.05f, 0, 0.2f});

  // In the corridor, just before her door.
  TriggerLevelEnd& door = end_zone(*group, "NieceDoorZone", kNieceDoor - glm::vec3(0.7f, 0, 0));
  figure(*group, "Niece", kNieceRoom.centre() + glm::vec3(-0.4f, 0, 0), -90, 2);

  engine::Object* path = trail(*group, {{kGarden.centre().x, 0, kGarden.z0 - 1.0f},
                                        {7.0f, 0, 21.75f},
                                        {4.0f, 0, 11.0f},
                                        {kBackDoor.x, 0, kBackDoor.z + 1.2f}});

  engine::Object& pickup = zone(*group, "KeyPickup", key_at, {2.4f, 2.4f}, kSwitchColour);
  auto& taken = pickup.add_component<objectonoff>();
  taken.objecton = {&door.object(), path};
  taken.objectoff = {catalogue.m_l15Specifics, pickup.find("particles")};
  taken.objectdestroy = {&key};
}

void friend_at_the_front(HouseScene& hs, LevelManager& catalogue) {
  engine::Object* group = catalogue.m_l16Objects.get();
  engine::Object* counter = hs.spot("Counter");
  engine::Object* neighbour = hs.spot("Neighbour");
  if (!present(hs, 16, {group, counter, neighbour})) return;

  engine::Object& diamond = place(*group, "Diamond", counter->position() + glm::vec3(0, 1.05f, 0));
  const MaterialRef shine = make_material("diamond", {0.6f, 0.95f, 1.0f, 1}, 0.8f);
  look(diamond, engine::Shape::Cone, {0.2f, 0.14f, 0.2f}, shine, {0, 0.07f, 0});
  engine::Object& point = diamond.create_child("Point");
  point.set_local_position({0, -0.05f, 0});
  point.set_local_euler({180, 0, 0});
  look(point, engine::Shape::Cone, {0.2f, 0.1f, 0.2f}, shine);

  // She waits on the path; the zone is the step in front of her, facing the house.
  figure(*group, "Friend", neighbour->position() + glm::vec3(0, 0, -0.9f), 0, 1);
  TriggerLevelEnd& end = end_zone(*group, "FriendZone", neighbour->position());
  // Whoever walks up on foot, whichever character was chosen.
  end.detectionBase = TriggerLevelEnd::DetectionBase::LAYER;

  // In front of the counter, where the character stands to reach the top.
  engine::Object& pickup =
      zone(*group, "DiamondPickup", counter->position() + glm::vec3(-0.8f, 0, 0), {2.0f, 2.6f},
           kSwitchColour);
  auto& taken = pickup.add_component<objectonoff>();
  taken.objecton = {&end.object()};
  taken.objectoff = {catalogue.m_l16Specifics, pickup.find("particles")};
  taken.objectdestroy = {&diamond};
}

}  // namespace

void build_zones(HouseScene& hs) {
  engine::Object* object = hs.scene.find("LevelManager");
  LevelManager* catalogue = object ? object->get_component<LevelManager>() : nullptr;
  if (!catalogue) {
    hs.scene.world().log().write("house: no level catalogue for the zones");
    return;
  }
  football(hs, *catalogue);
  niece(hs, *catalogue);
  friend_at_the_front(hs, *catalogue);
}

}  // namespace content::house
