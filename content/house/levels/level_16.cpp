// Level 16, the friend's diamond: from the porch to the kitchen counter and back out to her; she
// walks up from the street meanwhile and waits on the step before the porch. Taking the diamond
// wakes the zone in front of her.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/walking_friend.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "platform/pathmover/path_mover.h"

namespace content::house {

namespace {

// Where her walk begins, down the street to the west, and where she turns up the path.
constexpr glm::vec3 kFriendFrom{-12.0f, 0, -14.6f};
constexpr glm::vec3 kFriendTurn{0.0f, 0, -14.6f};

void diamond(HouseScene&, engine::Object& o) {
  const MaterialRef shine = make_material("diamond", {0.6f, 0.95f, 1.0f, 1}, 0.8f);
  look(o, engine::Shape::Cone, {0.2f, 0.14f, 0.2f}, shine, {0, 0.07f, 0});
  engine::Object& point = o.create_child("Point");
  point.set_local_position({0, -0.05f, 0});
  point.set_local_euler({180, 0, 0});
  look(point, engine::Shape::Cone, {0.2f, 0.1f, 0.2f}, shine);
}

// She comes along the street and up the front path to wait on the step before the porch,
// facing the house, carried by her path at her walk's pace; her walk stops as she gets there.
void friend_walker(HouseScene&, engine::Object& o) {
  make_walking_friend(o, o.parent() ? o.parent()->find("m_StoppingPoint") : nullptr);
  auto& path = o.add_component<platform::PathMover>();
  path.waypoints = {kFriendFrom, kFriendTurn, o.position()};
  path.speed = kWalkSpeedOfFriend;
  path.face_travel = true;
}

}  // namespace

LevelEntry level_16() {
  LevelEntry l;
  l.icon = "quest_diamond";
  l.start = {0, 0, kFrontDoor.z - 1.4f};
  l.heading = 0;
  l.fetch = "Counter";
  l.deliver = "Neighbour";
  l.limit = 180;
  l.flight_offset = {-8, 7, -7};
  l.items = {
      {.name = "Diamond", .at = at_fetch({0, 1.05f, 0}), .build = diamond, .room = "kitchen"},
      // Just under a metre beyond her place, towards the house: her walk ends as she reaches
      // her place. Beside her, so she finds it.
      {.name = "m_StoppingPoint", .at = at_deliver({0, 0, 0.05f}), .room = "frontYard"},
      // She waits on the path; her zone is the step in front of her, facing the house.
      {.name = "Friend",
       .at = at_deliver({0, 0, -0.9f}),
       .build = friend_walker,
       .room = "frontYard"},
  };
  l.zones = {
      // Whoever walks up on foot, whichever character was chosen.
      {.kind = Zone::Kind::End, .name = "FriendZone", .at = at_deliver(), .by_layer = true},
      // In front of the counter, where the character stands to reach the top.
      {.kind = Zone::Kind::Switch,
       .name = "DiamondPickup",
       .at = at_fetch({-0.8f, 0, 0}),
       .footprint = {2.0f, 2.6f},
       .on = {"FriendZone"},
       .off = {"m_l16Specifics", "DiamondPickup/particles"},
       .destroy = {"Diamond"}},
  };
  l.route = {walk_to("DiamondPickup"), walk_to("FriendZone")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
