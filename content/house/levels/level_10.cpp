// Level 10, football: from the back door out to the pitch. Walking onto the kick-off spot moves
// the guidance on to the goal, where the flare of its second stage burns; the ball waits a few
// steps up the pitch, and dribbling it into the goal wins. The ball is a real rolling body that
// the character pushes by walking into it; the goal mouth reports every time the ball rolls in.

#include "content/house/catalogue/level_table.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/collider.h"
#include "engine/rigid_body.h"
#include "player/detect_ball.h"

namespace content::house {

namespace {

constexpr float kBallRadius = 0.16f;

void football(HouseScene& hs, engine::Object& o) {
  o.set_tag("ball");
  const Palette& p = hs.paint;
  look(o, engine::Shape::Sphere, glm::vec3(2 * kBallRadius), p.pitch_line);
  // Dark patches all round, so the roll shows.
  const glm::vec3 patches[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& d : patches)
    look(o, engine::Shape::Sphere, glm::vec3(0.1f), p.dark, d * (kBallRadius - 0.035f));
  auto& shape = o.add_component<engine::SphereCollider>(kBallRadius);
  shape.set_friction(0.8f);
  auto& body = o.add_component<engine::RigidBody>();
  body.set_mass(0.45f);
  body.set_drag(0.35f);
  body.set_angular_drag(0.5f);
}

// Between the posts and under the bar, from the goal line to the net.
void goal_mouth(HouseScene&, engine::Object& o) {
  o.add_component<engine::BoxCollider>(glm::vec3(3.7f, 1.7f, 1.3f), glm::vec3(0, 0.85f, 0.65f))
      .set_trigger(true);
  o.add_component<DetectBall>();
  // Where a dribble aims: well inside, short of the net.
  o.create_child("Back").set_local_position({0, 0, 1.2f});
}

}  // namespace

LevelEntry level_10() {
  LevelEntry l;
  l.icon = "quest_ball";
  l.start = {kBackDoor.x, 0, kBackDoor.z + 1.2f};
  l.heading = 0;
  l.fetch = "KickOff";
  l.deliver = "Goal";
  l.limit = 240;
  l.flight_offset = {8, 7, -7};
  l.fire_height = 2.1f;  // over the crossbar
  l.items = {
      {.name = "Football", .at = at_fetch({0, kBallRadius, 3.0f}), .build = football},
      {.name = "GoalMouth", .at = at_deliver(), .build = goal_mouth},
  };
  l.zones = {
      {.kind = Zone::Kind::Stage, .name = "KickOffZone", .at = at_fetch()},
  };
  // Pushed towards a point well inside the mouth until the goal's success burst shows.
  l.route = {walk_to("KickOffZone"), wait_for("m_l10Specifics/Stage2"),
             push("Football", "GoalMouth/Back", "SuccessParticles")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
