// The house scene as the player meets it: rooms and places where the story needs them, solid
// walls with open door gaps, the three characters and the choice between them, the walk clip's
// speed, a walk through every door with the autoplay player, a walking graph whose every route
// is clear of furniture, and both cameras keeping the character in sight.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "app/scene_view.h"
#include "content/house/catalogue/level_table.h"
#include "content/house/characters/character_controller.h"
#include "content/house/characters/character_rig.h"
#include "content/house/characters/characters.h"
#include "content/house/layout.h"
#include "content/house/main_scene.h"
#include "content/nav_graph.h"
#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/physics_world.h"
#include "engine/render.h"
#include "engine/render_pose.h"
#include "engine/rigid_body.h"
#include "platform/joystick/cross_platform_input.h"
#include "platform/joystick/joystick.h"
#include "player/camerapositioning.h"
#include "player/in_app_purchase_controller.h"
#include "player/player_controller.h"
#include "player/player_movement.h"
#include "player/vehicle_camera.h"
#include "progress/characters.h"
#include "progress/process_state.h"
#include "support/stick_walker.h"
#include "support/world_fixture.h"

namespace {

namespace house = content::house;
using house::Rect;

// Builds the core of the house and checks it by measuring: rays and swept spheres test the walls,
// doors and routes, while the stick, the triggers and the buttons drive a character whose
// animator, body and cameras are then read back. Each test calls make first, which stores the
// choice, registers the walking graph and builds the scene; lookups and physics queries work on
// that scene. Tables of cases run the same check for the doors, the choices and the gaits. This
// mask, shared by the tests, limits a query to the wall layer, so characters do not count as
// obstacles.
const std::uint32_t kWalls = engine::layer_bit(house::kWallLayer);

class HouseScene : public testing_support::WorldFixture {
 protected:
  void TearDown() override { world.service<platform::CrossPlatformInput>().set_stick(0, 0); }

  // The house's core (no interface, no levels), under its own scene name so the autoplay player
  // finds its walking graph.
  void make(int choice = 0) {
    ProcessState::of(world).gameplay.count = choice;
    world.service<content::NavGraphs>().set(content::kMainScene, content::main_scene_nav_graph());
    build(content::build_house_core, content::kMainScene);
    frames(1);
  }
  // By path from a scene root, or the first object of that name anywhere.
  engine::Object& obj(const std::string& name) {
    engine::Object* o = world.find(name);
    for (auto& root : world.active_scene()->roots())
      if (!o) o = root->name() == name ? root.get() : root->find_descendant(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  engine::Object& chosen() {
    return obj(::character(ProcessState::of(world).gameplay.count)->name);
  }
  engine::PhysicsWorld& physics() { return world.service<engine::PhysicsWorld>(); }
  void stick(float x, float y) { world.service<platform::CrossPlatformInput>().set_stick(x, y); }

  // Walks the chosen character to `target` as the driver's walkto does; false on failure.
  bool walk_to(const std::string& target, std::string& why, double limit = 60) {
    app::Autoplayer player(world);
    auto task = player.walk_to(obj(target));
    const auto state =
        testing_support::run_task(world, *task, limit, why, [this] { check_line_of_sight(); });
    // A task still running when run_task returns has used up its limit, so the reason is set here.
    // In other cases the text left by run_task stands.
    if (state == app::PlayTask::State::Running) why = "time out";
    return state == app::PlayTask::State::Done;
  }
  // Nothing solid, on any layer, between the live camera and the character's head, every half
  // second. (Passing a door the camera may look over a wall at the shoulders.) The follow camera
  // may stand right on a wall's face, so the look stops a few centimetres short of it.
  void check_line_of_sight() {
    // The check is called throughout the walk but casts its ray only on every thirtieth frame.
    if (world.time().frame % 30 != 0) return;
    const glm::vec3 eye = obj("PlayerCam").position();
    const glm::vec3 head = chosen().position() + glm::vec3(0, 1.6f, 0);
    const glm::vec3 to = eye - head;
    // The player layer is left out because the ray starts at the character's own head, where its
    // own collider would count as a hit.
    const std::uint32_t solid = engine::kAllLayers & ~engine::layer_bit(house::kPlayerLayer);
    // The ray runs from the head towards the camera. Its direction is not normalised; the reach is
    // passed separately, 5 cm less than the full distance.
    auto hit = physics().raycast(head, to, glm::length(to) - 0.05f, solid);
    // The message reads from the hit, which is fine because gtest evaluates it only when the
    // expectation fails, and that means there is a hit.
    EXPECT_FALSE(hit) << "the character is hidden behind " << hit->collider->object().path()
                      << " at frame " << world.time().frame << ", " << hit->distance << " of "
                      << glm::length(to) << " m from the head; camera at " << eye.x << ", " << eye.y
                      << ", " << eye.z << ", character at " << head.x << ", " << head.z;
  }
};

// Compares only x and z, and strictly: a point exactly on the border counts as outside.
bool inside(const Rect& r, glm::vec3 p) {
  return p.x > r.x0 && p.x < r.x1 && p.z > r.z0 && p.z < r.z1;
}

// ---------------------------------------------------------------------------------------------
// What is where

TEST_F(HouseScene, EveryRoomAndNamedPlaceIsThere) {
  make();
  const char* rooms[] = {"lounge",       "kitchen",   "corridor",  "laundry",
                         "childrenRoom", "nieceRoom", "frontYard", "lawn"};
  // Each room hangs directly under House, so the check is on the parent and not on any deeper
  // ancestor.
  for (const char* r : rooms) EXPECT_EQ(obj(r).parent()->name(), "House") << r;
  const char* places[] = {"BookShelf", "Shelf",     "Oven",         "Counter",      "Bowl",
                          "BackDoor",  "Washer",    "Extinguisher", "NieceDoor",    "NieceBed",
                          "Beds",      "FrontDoor", "Neighbour",    "LawnTable",    "Dog",
                          "Tree",      "CatPerch",  "Goal",         "SnowmanPlace", "Garden",
                          "KickOff",   "StartPoint"};
  for (const char* p : places) EXPECT_NE(world.find(p), nullptr) << p;
  // Places belong to the room they are in, so switching a room off takes them along.
  EXPECT_TRUE(obj("lounge").is_ancestor_of(obj("BookShelf")));
  EXPECT_TRUE(obj("kitchen").is_ancestor_of(obj("Oven")));
  EXPECT_TRUE(obj("laundry").is_ancestor_of(obj("Washer")));
  EXPECT_TRUE(obj("lawn").is_ancestor_of(obj("Goal")));
  // The walls belong to the structure and not to the room, so they stay when the lounge is
  // switched off.
  EXPECT_FALSE(obj("lounge").is_ancestor_of(obj("House/structure/LoungeWalls")));
}

// Across each door gap at waist height: open in the middle, wall a metre and a bit to the side.
struct DoorCase {
  const char* name;
  // The middle of the opening at floor level; the test adds the waist height itself.
  glm::vec3 gap;
  glm::vec3 across;  // through the wall
};
class HouseDoors : public HouseScene, public testing::WithParamInterface<DoorCase> {};

TEST_P(HouseDoors, AreOpenGapsInSolidWalls) {
  const DoorCase& c = GetParam();
  make();
  // Gives the horizontal direction along the wall: crossing the wall on (1, 0, 0) gives (0, 0, 1),
  // and crossing on (0, 0, -1) gives (1, 0, 0).
  const glm::vec3 side = glm::normalize(glm::cross(c.across, glm::vec3(0, 1, 0)));
  const glm::vec3 waist(0, 1.0f, 0);
  // Starts 1 m before the middle of the wall, so a ray of 2 m ends 1 m beyond it and passes
  // through its whole thickness.
  const glm::vec3 from = c.gap + waist - c.across;
  EXPECT_FALSE(physics().raycast(from, c.across, 2.0f, kWalls)) << "the gap is blocked";
  // Both sides are tried, so a wall missing on one side of the opening is noticed as well.
  for (float s : {-1.2f, 1.2f}) {
    auto hit = physics().raycast(from + side * s, c.across, 2.0f, kWalls);
    ASSERT_TRUE(hit) << "no wall beside the gap";
    // The wall's centre line is 1 m away, so its near face is met half a thickness earlier.
    EXPECT_NEAR(hit->distance, 1.0f - house::kWallThickness / 2, 0.02f);
  }
  // Over the wall the cameras can see: it ends below head height of a tilted camera.
  EXPECT_FALSE(physics().raycast(from + side * 1.2f + glm::vec3(0, house::kWallHeight, 0), c.across,
                                 2.0f, kWalls));
}

// The direction follows the wall each door is in: four are crossed along x, three along z. The
// name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Table, HouseDoors,
                         testing::Values(DoorCase{"Lounge", house::kLoungeDoor, {1, 0, 0}},
                                         DoorCase{"Children", house::kChildrenDoor, {1, 0, 0}},
                                         DoorCase{"Kitchen", house::kKitchenDoor, {1, 0, 0}},
                                         DoorCase{"Niece", house::kNieceDoor, {1, 0, 0}},
                                         DoorCase{"Laundry", house::kLaundryDoor, {0, 0, -1}},
                                         DoorCase{"Front", house::kFrontDoor, {0, 0, -1}},
                                         DoorCase{"Back", house::kBackDoor, {0, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseScene, FurnitureIsSolidForTheCharacterAndTheCameras) {
  make();
  const char* solid[] = {"BookShelf", "Oven",      "Counter", "Shelf",
                         "Washer",    "LawnTable", "Tree",    "BackNet"};
  for (const char* name : solid) {
    engine::Object& o = obj(name);
    EXPECT_EQ(o.layer(), house::kWallLayer) << name;
    auto* box = o.get_component<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << name;
    EXPECT_FALSE(box->is_trigger()) << name;
  }
  auto& follow = *obj("PlayerCam").get_component<VehicleCamera>();
  EXPECT_NE(follow.lineOfSightMask & kWalls, 0u);
  EXPECT_EQ(follow.lineOfSightMask & engine::layer_bit(house::kPlayerLayer), 0u)
      << "the character must not block its own camera";
  const char* cams[3] = {"CollisionCamFC", "CollisionCamSC", "CollisionCamTC"};
  for (int i = 0; i < 3; ++i) {
    auto* handler = obj(std::string("CollisionCameras/") + cams[i])
                        .get_component<camerapositioning::CameraCollisionHandler>();
    ASSERT_NE(handler, nullptr) << cams[i];
    EXPECT_NE(handler->collisionLayers & kWalls, 0u);
    EXPECT_EQ(handler->collisionLayers & engine::layer_bit(house::kPlayerLayer), 0u);
    ASSERT_TRUE(handler->playerTransform);
    EXPECT_EQ(handler->playerTransform->parent()->name(), ::character(i)->name);
  }
}

// ---------------------------------------------------------------------------------------------
// The characters and the choice

TEST_F(HouseScene, EachCharacterIsReadyToWalk) {
  make(0);
  for (const Character& entry : kCharacters) {
    const char* name = entry.name;
    engine::Object& c = obj(name);
    EXPECT_EQ(c.tag(), "Player");
    EXPECT_EQ(c.layer(), 10);
    EXPECT_NE(c.get_component<engine::CapsuleCollider>(), nullptr) << name;
    auto* body = c.get_component<engine::RigidBody>();
    ASSERT_NE(body, nullptr) << name;
    EXPECT_EQ(body->constraints(),
              engine::RigidBody::FreezeRotationX | engine::RigidBody::FreezeRotationZ);
    auto* animator = c.get_component<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr) << "the controller was refused";
    EXPECT_EQ(animator->controller(), house::character_controller().get());
    EXPECT_GT(c.get_component<PlayerController>()->m_Speed, 0.0f);
    EXPECT_NE(c.find("playerTransform"), nullptr);
    EXPECT_NE(c.find("Model/LegL"), nullptr);
  }
  // Three looks of their own.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      const engine::Color a = house::character_look(i).shirt->color;
      const engine::Color b = house::character_look(j).shirt->color;
      EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.3f);
    }
}

class HouseChoice : public HouseScene, public testing::WithParamInterface<int> {};

TEST_P(HouseChoice, OnlyTheChosenCharacterItsControlsAndItsCamerasAreLive) {
  const int choice = GetParam();
  make(choice);
  const char* sets[3] = {"buttonsForFC", "buttonsForSC", "buttonsForTC"};
  const char* cams[3] = {"CollisionCamFC", "CollisionCamSC", "CollisionCamTC"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(obj(::character(i)->name).active_self(), i == choice) << i;
    EXPECT_EQ(obj(std::string("m_CFPP/") + sets[i]).active_self(), i == choice) << i;
    EXPECT_EQ(obj(std::string("CollisionCameras/") + cams[i]).active_self(), i == choice) << i;
  }
  EXPECT_EQ(world.find_with_tag("Player"), &chosen());
  auto& pick = *obj("m_GameManager").get_component<inAppPurchaseController>();
  EXPECT_EQ(pick.getCurrentChoice(), &chosen());
  EXPECT_EQ(obj("PlayerCam").get_component<VehicleCamera>()->target.get(), &chosen());
  // The stick that is heard is the chosen set's, and its action button waits hidden.
  auto* heard = world.service<platform::CrossPlatformInput>().stick_for("Vertical");
  ASSERT_NE(heard, nullptr);
  EXPECT_EQ(&heard->object(), world.find(std::string("m_CFPP/") + sets[choice] + "/Joystick"));
  EXPECT_FALSE(obj(std::string("m_CFPP/") + sets[choice] + "/m_PickUpButton").active_self());
  // The player camera is the one that draws.
  int deepest = -1000;
  engine::Object* live = nullptr;
  for (auto* cam : world.find_objects_of_type<engine::Camera>())
    if (cam->depth > deepest) {
      deepest = cam->depth;
      live = &cam->object();
    }
  EXPECT_EQ(live, &obj("PlayerCam"));
  // The doormat wears the chosen colours.
  EXPECT_EQ(obj("Doormat").get_component<engine::MeshRenderer>()->material->name,
            house::character_look(choice).shirt->name);
}

INSTANTIATE_TEST_SUITE_P(Table, HouseChoice, testing::Values(0, 1, 2));

// ---------------------------------------------------------------------------------------------
// The walk

struct GaitCase {
  const char* name;
  // x turns the character and y walks it: positive y goes forward, negative y back.
  glm::vec2 stick;
  const char* state;
  // Signed, so walking back is expected as a negative speed and turning on the spot as zero.
  float speed;  // along the character's forward axis, m/s
};
class HouseGait : public HouseScene, public testing::WithParamInterface<GaitCase> {};

TEST_P(HouseGait, TheStickPicksTheStateAndTheClipSetsTheSpeed) {
  const GaitCase& c = GetParam();
  make();
  engine::Object& me = chosen();
  stick(c.stick.x, c.stick.y);
  // Gives the animator time to change state and the body time to reach its speed before either is
  // read.
  frames(40);
  EXPECT_EQ(me.get_component<engine::Animator>()->current_state().name, c.state);
  const glm::vec3 v = me.get_component<engine::RigidBody>()->velocity();
  // The dot product keeps only the part of the velocity along the facing direction, with its sign.
  // This works for the turning cases too, where the facing changes all the time.
  EXPECT_NEAR(glm::dot(v, me.forward()), c.speed, 0.03f);
}

// Only y sets the speed. For WalkAndTurn the stick (0.6, 0.8) has length 1, yet the expected speed
// is 0.8 of the full walk, not all of it.
INSTANTIATE_TEST_SUITE_P(
    Table, HouseGait,
    testing::Values(GaitCase{"Rest", {0, 0}, "Idle", 0},
                    GaitCase{"FullForward", {0, 1}, "WalkForward", house::kWalkSpeed},
                    GaitCase{"HalfForward", {0, 0.5f}, "WalkForward", house::kWalkSpeed * 0.5f},
                    GaitCase{"FullBack", {0, -1}, "WalkBack", -house::kWalkSpeed},
                    GaitCase{"TurnRight", {1, 0}, "TurnRight", 0},
                    GaitCase{"TurnLeft", {-1, 0}, "TurnLeft", 0},
                    GaitCase{"WalkAndTurn", {0.6f, 0.8f}, "WalkForward", house::kWalkSpeed * 0.8f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseScene, TheRigSwingsTheLegsWhileWalkingAndRestsThemOnIdle) {
  make();
  engine::Object& leg = *chosen().find("Model/LegL");
  // Poses the rig for one drawn frame and returns how far the leg is turned from its rest pose, in
  // degrees. It is called after each frame so that drawing keeps pace with the simulation.
  auto swing = [&] {
    app::SceneView view;
    app::gather_scene(world, 16.0f / 9.0f, 1.0f / 60.0f, view);  // as the renderer poses it
    return glm::degrees(glm::angle(leg.get_component<engine::RenderPose>()->rotation));
  };
  stick(0, 1);
  float widest = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    // The leg passes through rest twice in a stride, so a single sample could read near zero; the
    // widest angle over 60 frames is judged instead.
    widest = std::max(widest, swing());
  }
  EXPECT_GT(widest, 20.0f) << "a stride swings the leg";
  EXPECT_LT(widest, 40.0f);
  stick(0, 0);
  // The returned angles are dropped here, but the calls are needed: they pose the leg on its way
  // back to rest.
  for (int i = 0; i < 90; ++i) {
    frames(1);
    swing();
  }
  EXPECT_LT(swing(), 1.0f) << "standing still";
}

// ---------------------------------------------------------------------------------------------
// Carrying

TEST_F(HouseScene, TheGesturesPlayToTheirEndWhateverTheStickAndTheCarryLayerIsSecond) {
  make();
  auto& animator = *chosen().get_component<engine::Animator>();
  ASSERT_EQ(animator.layer_index("Carry"), house::kCarryLayer);
  // At weight zero the layer runs without showing, which is why its state can already be Carry
  // further down while the arms hang normally.
  EXPECT_EQ(animator.get_layer_weight(house::kCarryLayer), 0.0f) << "off until the quests raise it";
  struct Case {
    const char* trigger;
    const char* state;
    double length;
  };
  for (const Case& k :
       {Case{"pick", "Pick", house::kPickLength}, Case{"knock", "Knock", house::kKnockLength},
        Case{"make", "Make", house::kMakeLength}}) {
    SCOPED_TRACE(k.trigger);
    animator.set_trigger(k.trigger);
    // Two frames let the trigger be read and the new state be entered.
    frames(2);
    EXPECT_EQ(animator.current_state().name, k.state);
    stick(0, 1);
    // Stops 0.15 s short of the clip's end, with the stick pushed forward, to show that walking
    // does not interrupt the gesture.
    run_for(k.length - 0.15);
    EXPECT_EQ(animator.current_state().name, k.state) << "the stick does not cut it short";
    // Released before the gesture ends, as otherwise the next state would be a walk and not Idle.
    // The 0.3 s that follow reach about 0.15 s past the end.
    stick(0, 0);
    run_for(0.3);
    EXPECT_EQ(animator.current_state().name, "Idle");
  }
  // Craft is a bool and not a trigger, so the state lasts until it is cleared and has no length of
  // its own to wait for.
  animator.set_bool("craft", true);
  frames(2);
  EXPECT_EQ(animator.current_state().name, "Craft");
  animator.set_bool("craft", false);
  frames(2);
  EXPECT_EQ(animator.current_state().name, "Idle");

  EXPECT_TRUE(animator.is_in_state(house::kCarryLayer, "Carry"));
  // The carry flag is on from the start; clearing it is what makes the layer leave its Carry
  // state.
  animator.set_bool("carry", false);
  frames(2);
  EXPECT_FALSE(animator.is_in_state(house::kCarryLayer, "Carry"));
}

TEST_F(HouseScene, EachCharacterHoldsItsCopiesHiddenAndItsButtonsCallIt) {
  const char* sets[3] = {"buttonsForFC", "buttonsForSC", "buttonsForTC"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Builds the house anew for each choice, so that the character under test is the live one and
    // its buttons can be pressed.
    make(i);
    engine::Object& c = chosen();
    auto* pm = c.get_component<PlayerMovement>();
    ASSERT_NE(pm, nullptr);
    const engine::Ref<engine::Object>* copies[] = {&pm->m_Book,  &pm->m_Pan,    &pm->m_Bowl,
                                                   &pm->m_Knife, &pm->m_FireEx, &pm->m_Cloth,
                                                   &pm->m_Cheese};
    const char* names[] = {"m_Book",   "m_Pan",   "m_Bowl",  "m_Knife",
                           "m_FireEx", "m_Cloth", "m_Cheese"};
    for (std::size_t k = 0; k < 7; ++k) {
      ASSERT_TRUE(*copies[k]) << names[k];
      // Compares the objects themselves, so a field pointing at another character's copy would
      // fail although the names match.
      EXPECT_EQ(copies[k]->get(), c.find(std::string("Model/Hands/") + names[k]));
      EXPECT_FALSE((*copies[k])->active_self()) << names[k];
    }
    // The jet is expected as the extinguisher's first child and must be of the spray kind, so the
    // order of the children matters.
    engine::Object* jet = pm->m_FireEx->child(0);
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(jet->get_component<engine::ParticleEffect>()->kind,
              engine::ParticleEffect::Kind::Spray);

    const std::string set = std::string("m_CFPP/") + sets[i];
    engine::Object& action = obj(set + "/m_PickUpButton");
    engine::Object& cook = obj(set + "/m_MakeItemButton");
    EXPECT_EQ(pm->m_PickUpButton.get(), &action);
    EXPECT_EQ(pm->m_MakeItemButton.get(), &cook);
    // The action button starts hidden, so it is shown first. That it is hidden again after the
    // press is the sign that the character's handler ran.
    action.set_active(true);
    EXPECT_TRUE(action.get_component<engine::Button>()->press());
    EXPECT_FALSE(action.active_self()) << "the press reached PickUpItem";
    cook.set_active(true);
    EXPECT_TRUE(cook.get_component<engine::Button>()->press());
    EXPECT_FALSE(cook.active_self());
    frames(2);
    // This press does two things: it hides the button at once and starts the Make gesture, which
    // is visible two frames later.
    EXPECT_EQ(c.get_component<engine::Animator>()->current_state().name, "Make");
  }
}

TEST_F(HouseScene, TheRigHoldsAHeldCopyInTheRightHandAtTheSide) {
  make();
  engine::Object& me = chosen();
  // Only the pan is switched on, without any pick-up, so the rig has to react to the visible copy
  // by itself.
  me.get_component<PlayerMovement>()->m_Pan->set_active(true);
  // Walking a few steps and stopping again, posed as the renderer poses it.
  for (float push : {1.0f, 0.0f}) {
    // The first round walks for 60 frames and the second stands for 60, so the measurements below
    // are taken at rest.
    stick(0, push);
    for (int i = 0; i < 60; ++i) {
      frames(1);
      app::SceneView view;
      app::gather_scene(world, 16.0f / 9.0f, 1.0f / 60.0f, view);
    }
  }
  const glm::vec3 held = me.find("Model/Hands")->position();
  engine::Object& arm = *me.find("Model/ArmR");
  auto* pose = arm.get_component<house::CharacterRig>();
  EXPECT_GT(pose->hold(), 0.9f);
  // Works out where the hand is: 0.6 m down the arm, turned by the rig's pose and then by the
  // character's own rotation, starting at the shoulder. It has to meet the held copy within 5 cm.
  const glm::vec3 hand = arm.position() + me.rotation() * (pose->rotation * glm::vec3(0, -0.6f, 0));
  EXPECT_LT(glm::distance(hand, held), 0.05f);
  // Out beside the body, where a camera behind the character sees it.
  EXPECT_GT(glm::dot(held - me.position(), me.right()), 0.35f);
  // Only the right arm takes the holding pose; the left must stay entirely free of it.
  EXPECT_EQ(me.find("Model/ArmL")->get_component<house::CharacterRig>()->hold(), 0.0f);
}

TEST_F(HouseScene, WalkingIntoAWallStopsAtItWithoutTippingOver) {
  make();
  // From the start point the lounge's north wall is 3.5 m to the left.
  chosen().set_euler_angles({0, 0, 0});
  stick(0, 1);
  run_for(5);
  // The wall is centred on z = 0 and the character comes from the negative side, so it stops half
  // a wall thickness plus 0.3 m before zero.
  EXPECT_NEAR(chosen().position().z, -house::kWallThickness / 2 - 0.3f, 0.05f);
  EXPECT_NEAR(chosen().position().y, 0, 0.05f);
  // The angles about x and z are the tilt, which the body's constraints have to hold at zero even
  // while it is pushed against the wall.
  EXPECT_NEAR(chosen().euler_angles().x, 0, 0.01f);
  EXPECT_NEAR(chosen().euler_angles().z, 0, 0.01f);
}

TEST_F(HouseScene, TheAutoplayerWalksThroughEveryDoor) {
  make();
  struct Leg {
    const char* room;
    Rect rect;
  };
  // Lounge to kitchen and out to the lawn first, then the other rooms, the front and back.
  const Leg tour[] = {{"kitchen", house::kKitchen},           {"lawn", house::kLawn},
                      {"laundry", house::kLaundry},           {"nieceRoom", house::kNieceRoom},
                      {"childrenRoom", house::kChildrenRoom}, {"frontYard", house::kFrontYard},
                      {"corridor", house::kCorridor},         {"lounge", house::kLounge}};
  // Each leg starts where the one before ended, so the order decides which doors are used, and a
  // failed leg ends the tour.
  for (const Leg& leg : tour) {
    std::string why;
    ASSERT_TRUE(walk_to(leg.room, why)) << leg.room << ": " << why;
    const glm::vec3 at = chosen().position();
    // Two checks on the arrival: inside the room's rectangle, and within 0.95 m of the room
    // object's own position, so stopping just past the door is not enough.
    EXPECT_TRUE(inside(leg.rect, at)) << leg.room << " at " << at.x << ", " << at.z;
    EXPECT_LT(glm::distance(at, obj(leg.room).position()), 0.95f) << leg.room;
  }
}

// From every room and every level's start.
TEST_F(HouseScene, EveryRoomHasAClearRouteToEveryOtherRoom) {
  make();
  const content::NavGraph graph = content::main_scene_nav_graph();
  const char* rooms[] = {"lounge",       "kitchen",   "corridor",  "laundry",
                         "childrenRoom", "nieceRoom", "frontYard", "lawn"};
  std::vector<glm::vec3> starts;
  for (const char* r : rooms) starts.push_back(obj(r).position());
  starts.push_back(house::kStartPoint);
  for (const house::LevelEntry& level : house::level_table()) starts.push_back(level.start);
  for (const glm::vec3& from : starts)
    for (const char* to_name : rooms) {
      const glm::vec3 to = obj(to_name).position();
      // A start already within half a metre of the goal needs no route; this passes over a room
      // paired with itself.
      if (glm::distance(from, to) < 0.5f) continue;
      std::vector<glm::vec3> route = graph.route(from, to);
      ASSERT_GE(route.size(), 2u) << "no chain of links to " << to_name;
      // The start is put in front so that the stretch from it to the route's first point is swept
      // too.
      route.insert(route.begin(), from);
      // The character's capsule swept along every leg, at its feet and at its shoulders.
      for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const glm::vec3 d = route[i + 1] - route[i];
        // A leg of no length has no direction to sweep along, as when the start lies exactly on a
        // node.
        if (glm::length(d) < 1e-3f) continue;
        // With a radius of 0.32 m the lower sphere spans 0.03 to 0.67 m, just clear of the floor
        // at zero, and the upper one 0.98 to 1.62 m.
        for (float h : {0.35f, 1.3f}) {
          auto hit =
              physics().spherecast(route[i] + glm::vec3(0, h, 0), 0.32f, d, glm::length(d), kWalls);
          EXPECT_FALSE(hit) << "to " << to_name << ", leg " << i << " (" << route[i].x << ", "
                            << route[i].z << ") -> (" << route[i + 1].x << ", " << route[i + 1].z
                            << ") runs into " << hit->collider->object().path();
        }
      }
    }
}

// ---------------------------------------------------------------------------------------------
// The cameras in the house

TEST_F(HouseScene, BothCamerasComeInFrontOfAWallBehindTheCharacter) {
  make();
  engine::Object& me = chosen();
  engine::Object& follow = obj("PlayerCam");
  engine::Object& side = obj("CollisionCameras/CollisionCamFC");
  // z0 is the middle of the south wall, so the face on the room's side lies half a thickness
  // further in.
  const float inner_face = house::kLounge.z0 + house::kWallThickness / 2;

  auto& lens = *follow.get_component<VehicleCamera>();
  // Measured from the point the camera looks from, lens.height above the character's feet; with
  // nothing in the way it equals lens.distance.
  auto follow_reach = [&] {
    return glm::distance(follow.position(), me.position() + glm::vec3(0, lens.height, 0));
  };
  // The side camera's full offset from playerTransform: 4.5 m up and 6 m back, 7.5 m in all.
  const glm::vec3 offset(0, 4.5f, -6.0f);

  // In the middle of the lounge, facing north, nothing is in the way.
  me.set_position(house::kLounge.centre());
  me.set_euler_angles({0, 0, 0});
  run_for(3);
  EXPECT_NEAR(glm::distance(side.position(), me.find("playerTransform")->position() + offset), 0,
              1e-3f);
  EXPECT_NEAR(follow_reach(), lens.distance, 1e-3f);

  // Backed up to the south wall, between the sofa and the lamp: both stand on the room's side.
  me.set_position({-4.2f, 0, inner_face + 0.6f});
  run_for(1);
  EXPECT_GE(follow.position().z, inner_face - 1e-3f);
  EXPECT_LT(follow_reach(), 1.0f) << "pulled in to the wall";
  // The side camera keeps half a metre off the wall's face; 0.05 is the tolerance.
  EXPECT_GE(side.position().z, inner_face + 0.5f - 0.05f);
  // Coming in along the offset lowers the camera as well: at a tenth of the offset it is 0.45 m up
  // and 0.6 m back. At the full offset it would be above this limit.
  EXPECT_LT(side.position().y, 2.0f) << "came in along the offset, not over the wall";

  // Walking away again gives the full views back at once.
  me.set_position(house::kLounge.centre());
  frames(2);
  // Two frames are allowed here, against 3 s at the start, so a slow glide back to the full view
  // would fail.
  EXPECT_NEAR(glm::distance(side.position(), me.find("playerTransform")->position() + offset), 0,
              1e-3f);
  EXPECT_NEAR(follow_reach(), lens.distance, 1e-3f);
}

TEST_F(HouseScene, KeyCShowsTheTwoOverviewsThenFollowsAgain) {
  make();
  auto& follow = *obj("PlayerCam").get_component<VehicleCamera>();
  ASSERT_EQ(follow.cameraSwitchView.size(), 2u);
  // The third press goes from the last overview back to view 0, the following one, so the order of
  // the numbers is part of the check.
  for (int view : {1, 2, 0}) {
    world.service<engine::Input>().tap_key(engine::Key::C);
    // The tap is taken up in the next frame, so the view is read only after one has run.
    frames(1);
    EXPECT_EQ(follow.view(), view);
  }
}

}  // namespace
