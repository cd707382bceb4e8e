// Level 11, the cat in the tree: from the middle of the lawn. The cat sits on the low branch on
// the house side of the tree, with the ladder leant against it. Walking up to the ladder swaps
// the character for the climber, who goes up on the ladder's path, takes the cat in both hands
// at the top, comes down again and hands over to the character beside the tree, the cat on the
// grass at its feet.

#include <cmath>
#include <memory>
#include <string>

#include "content/house/catalogue/level_table.h"
#include "content/house/catalogue/quest_kit.h"
#include "content/house/characters/characters.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/world.h"
#include "platform/pathmover/path_mover.h"
#include "player/ikscript.h"
#include "player/useful_functions.h"
#include "progress/characters.h"
#include "progress/process_state.h"

namespace content::house {

namespace {

// The low branch and the ladder are on the south-south-west of the trunk: someone coming from
// the middle of the lawn sees the climb from the side.
constexpr float kSideHeading = 236.0f;  // from the trunk towards the ladder
constexpr float kLadderHeading = kSideHeading - 180.0f;
constexpr float kBranchHeight = 2.1f;
constexpr float kLadderTopHeight = 2.05f;
constexpr float kLadderFootOut = 1.9f;  // metres from the trunk's middle
constexpr float kLadderTopOut = 1.2f;
// The climber's feet on the rungs, a little behind the rails, facing the trunk.
constexpr float kClimberBack = 0.2f;
constexpr float kClimbHeight = 1.05f;
constexpr float kClimbSpeed = 0.4f;  // metres a second along the path
constexpr float kCatScale = 1.5f;

glm::vec3 out_from_trunk(float metres, float height = 0) {
  const float a = glm::radians(kSideHeading);
  return kTree + glm::vec3(std::sin(a) * metres, height, std::cos(a) * metres);
}

float ladder_tilt_degrees() {
  return glm::degrees(std::atan2(kLadderFootOut - kLadderTopOut, kLadderTopHeight));
}

glm::vec3 on_ladder(float height) {
  const float out = kLadderFootOut - height * std::tan(glm::radians(ladder_tilt_degrees()));
  return out_from_trunk(out + kClimberBack, height);
}

// Up the ladder until "climbDown", then down it.
std::shared_ptr<const engine::ControllerDef> climber_controller() {
  static const auto def = engine::ControllerBuilder("Climber")
                              .bool_param("climbDown")
                              .float_param("Vertical")
                              .layer("Base")
                              .initial("ClimbUp")
                              .state("ClimbUp", 1.0, true)
                              .state("ClimbDown", 1.0, true)
                              .transition("ClimbUp", "ClimbDown")
                              .when_true("climbDown")
                              .blend(0.2)
                              .build()
                              .controller;
  return def;
}

void branch(HouseScene& hs, engine::Object& o) {
  engine::Object& limb = o.create_child("Limb");
  limb.set_local_euler({90, kSideHeading, 0});  // lying along the way out from the trunk
  look(limb, engine::Shape::Cylinder, {0.18f, 1.8f, 0}, hs.paint.bark);
  engine::Object& twig = o.create_child("Twig");
  twig.set_position(out_from_trunk(1.3f, kBranchHeight + 0.1f));
  twig.set_local_euler({-35, kSideHeading, 0});
  look(twig, engine::Shape::Cylinder, {0.07f, 0.5f, 0}, hs.paint.bark);
  look(twig, engine::Shape::Sphere, glm::vec3(0.5f), hs.paint.leaves, {0, 0.4f, 0});
}

void ladder(HouseScene& hs, engine::Object& o) {
  const float length =
      glm::length(out_from_trunk(kLadderFootOut) - out_from_trunk(kLadderTopOut, kLadderTopHeight));
  // Facing the trunk and tipped towards it, so its local up runs along the slope.
  o.set_local_euler({ladder_tilt_degrees(), kLadderHeading, 0});
  const MaterialRef& wood = hs.paint.wood_light;
  for (float x : {-0.22f, 0.22f})
    look(o, engine::Shape::Box, {0.06f, length, 0.06f}, wood, {x, length * 0.5f, 0});
  // Cylinders stand along y: each rung is turned across on a child of its own.
  for (float y = 0.3f; y < length - 0.1f; y += 0.3f) {
    engine::Object& rung = o.create_child("Rung");
    rung.set_local_position({0, y, 0});
    rung.set_local_euler({0, 0, 90});
    look(rung, engine::Shape::Cylinder, {0.04f, 0.44f, 0}, hs.paint.wood);
  }
}

void sitting_cat(HouseScene& hs, engine::Object& o) {
  o.set_local_scale(glm::vec3(kCatScale));
  cat_look(hs, o);
}

// The climber: one model per character, of which only the chosen one shows, each with its own
// controller and an Ikscript that takes the cat at the top.
void climber(HouseScene& hs, engine::Object& o) {
  engine::World& world = hs.scene.world();
  const int count = ProcessState::of(world).gameplay.count;
  engine::Object& cat = o.create_child("catOnHand");
  // An arm's length out, so the hands drawn on it reach it and no further.
  cat.set_local_position({0, 0.92f, 0.52f});
  cat.set_local_euler({0, -90, 0});  // towards whoever watches from the lawn
  cat.set_local_scale(glm::vec3(kCatScale));
  cat_look(hs, cat);
  // A hand on each flank; turned side on, the cat's front and back are the climber's sides.
  engine::Object& left = cat.create_child("HandL");
  left.set_local_position({0, 0.14f, 0.15f});
  engine::Object& right = cat.create_child("HandR");
  right.set_local_position({0, 0.14f, -0.15f});
  cat.set_active(false);
  for (int i = 0; i < kCharacterCount; ++i) {
    engine::Object& c = o.create_child("ladderChild" + std::to_string(i));
    auto& animator = c.add_component<engine::Animator>(climber_controller());
    auto& ik = c.add_component<Ikscript>();
    ik.animator = &animator;
    ik.LeftHandObj = &left;
    ik.rightHandObj = &right;
    ik.lookObj = &cat;
    build_character_model(c, i);
    c.set_active(i == count || (!character(count) && i == 0));
  }
  auto& mover = o.add_component<platform::PathMover>();
  // From a step behind the ladder's foot, up the rungs.
  mover.waypoints = {out_from_trunk(kLadderFootOut + kClimberBack + 0.4f), on_ladder(0),
                     on_ladder(kClimbHeight)};
  mover.speed = kClimbSpeed;
  o.set_active(false);
}

void wire(HouseScene& hs, engine::Object& group) {
  UsefulFunctions* quests = quest_utility(hs);
  engine::Object* rig = group.find("ladderPlayer");
  if (!quests || !rig) return;
  quests->ladderPlayer = rig;
  for (int i = 0; i < kCharacterCount; ++i)
    quests->ladderChild.emplace_back(rig->find("ladderChild" + std::to_string(i)));
  quests->catOnTree = group.find("catOnTree");
  quests->catOnHand = rig->find("catOnHand");
  quests->catOnGround = group.find("catOnGround");
  quests->playerNewGroundPos = group.find("playerNewGroundPos");
  // The climber's path calls the rescue's two steps at its top and its bottom.
  if (auto* mover = rig->get_component<platform::PathMover>()) {
    engine::Ref<UsefulFunctions> q = quests;
    mover->on_end = [q] {
      if (UsefulFunctions* u = q.get()) u->ClimbDown();
    };
    mover->on_start = [q] {
      if (UsefulFunctions* u = q.get()) u->LadderPlayerOnFloor();
    };
  }
}

void climb_volume(HouseScene&, engine::Object& o) {
  quest_volume(o, "ClimbTree", "ClimbTree", o.position(), {1.4f, 2.0f, 2.4f});
}

void hidden_cat(HouseScene& hs, engine::Object& o) {
  o.set_local_scale(glm::vec3(kCatScale));
  cat_look(hs, o);
  o.set_active(false);
}

}  // namespace

LevelEntry level_11() {
  LevelEntry l;
  l.icon = "quest_cat";
  l.start = kLawn.centre();
  l.heading = 90;
  l.fetch = "Tree";
  l.limit = 240;
  l.flight_offset = {-10, 5, -6};
  l.fetch_marker_height = 7.0f;  // over the crown
  l.items = {
      {.name = "Branch", .at = world_at(out_from_trunk(0.9f, kBranchHeight)), .build = branch},
      {.name = "Ladder", .at = world_at(out_from_trunk(kLadderFootOut)), .build = ladder},
      {.name = "catOnTree",
       .at = world_at(out_from_trunk(1.25f, kBranchHeight + 0.08f)),
       .yaw = -74,
       .build = sitting_cat},
      {.name = "ladderPlayer",
       .at = world_at(on_ladder(0)),
       .yaw = kLadderHeading,
       .build = climber},
      // On the way from the middle of the lawn to the tree.
      {.name = "ClimbSpot", .at = world_at({11.3f, 0, 17.3f}), .build = climb_volume},
      // Beside the foot of the ladder, still facing the way the character came, the cat at its
      // left.
      {.name = "playerNewGroundPos", .at = world_at({11.2f, 0, 16.9f}), .yaw = 106},
      {.name = "catOnGround", .at = world_at({12.0f, 0, 17.5f}), .yaw = -74, .build = hidden_cat},
  };
  l.wire = wire;
  // Up the ladder and down again with the cat takes the climber about 8 s.
  l.route = {walk_into("ClimbSpot/ClimbTree"), wait_for("catOnGround", 15)};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
