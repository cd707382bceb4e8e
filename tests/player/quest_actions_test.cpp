// The quest utility and the small quest behaviours in a small scene: the game manager's object
// with the character choice and UsefulFunctions, the catalogue, three characters, the ladder rig
// on its path, and the quest objects of the cat, the bowl and the goal.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/pathmover/path_mover.h"
#include "player/detect_ball.h"
#include "player/ikscript.h"
#include "player/in_app_purchase_controller.h"
#include "player/pet_controller.h"
#include "player/player_process_state.h"
#include "player/take_passenger.h"
#include "player/useful_functions.h"
#include "progress/process_state.h"
#include "story/level_manager.h"
#include "support/world_fixture.h"

namespace {

using engine::IkGoal;

// The function-local static is built on the first call and handed to every animator here
// afterwards, so they share one definition while keeping their own parameters. The chain declares
// "pick" and "eating" but no transition that would use them up, so a trigger that is set stays
// readable until code resets it. The bowl and pet tests depend on that.
std::shared_ptr<const engine::ControllerDef> controller() {
  static const auto def = engine::ControllerBuilder("Quest")
                              .trigger("pick")
                              .trigger("eating")
                              .bool_param("climbDown")
                              .layer("Base")
                              .state("Idle", 1.0, true)
                              .layer("Carry", 0)
                              .state("Hold", 1.0, true)
                              .build()
                              .controller;
  return def;
}

// Tests drive the quest utility directly and read the result from the scene, the log and the
// success counter. Each call of make() builds the scene again, so pointers and references taken
// before it belong to the old scene and have to be fetched anew.
class QuestActions : public testing_support::WorldFixture {
 protected:
  void SetUp() override { make(0); }

  // The scene, with character `count` chosen.
  void make(int count) {
    // The choice is stored before the scene is built and before the frame at the end of make(), so
    // whatever reads it during either one finds the requested character.
    ProcessState::of(world).gameplay.count = count;
    // Starting from zero again lets a test that calls make() a second time count successes for the
    // new scene alone.
    successes = 0;
    build([&](engine::Scene& s) {
      engine::Object& gm = s.create_object("m_GameManager");
      auto& choice = gm.add_component<inAppPurchaseController>();
      // Pointers to the three separately named fields let the loop fill them by index: slots[0] is
      // FirstChoice and receives Character0, slots[2] is ThirdChoice and receives Character2. The
      // character's number therefore equals the count that selects it.
      engine::Ref<engine::Object>* slots[3] = {&choice.FirstChoice, &choice.SecondChoice,
                                               &choice.ThirdChoice};
      for (int i = 0; i < 3; ++i) {
        engine::Object& c = s.create_object("Character" + std::to_string(i));
        c.set_layer(10);
        c.add_component<engine::Animator>(controller());
        *slots[i] = &c;
      }
      quests = &gm.add_component<UsefulFunctions>();

      engine::Object& lm = s.create_object("LevelManager");
      auto& catalogue = lm.add_component<LevelManager>();
      catalogue.m_GameManager = &gm;
      // The success effect is replaced by a counter, so a test can tell how many success sequences
      // were started without any particles in the scene.
      catalogue.SuccessParticles = [this](engine::Object&) { ++successes; };
      quests->levelManager = &catalogue;

      engine::Object& rig = s.create_object("ladderPlayer");
      auto& mover = rig.add_component<platform::PathMover>();
      mover.waypoints = {{0, 0, 0}, {0, 3, 0}};
      mover.speed = 1.5f;  // 2 s each way
      // The rescue advances through these two callbacks: reaching the last waypoint calls
      // ClimbDown(), and returning to the first calls LadderPlayerOnFloor(). Both read the quests
      // member when they fire rather than when they are created.
      mover.on_end = [this] { quests->ClimbDown(); };
      mover.on_start = [this] { quests->LadderPlayerOnFloor(); };
      for (int i = 0; i < 3; ++i) {
        engine::Object& model = rig.create_child("ladderChild" + std::to_string(i));
        auto& a = model.add_component<engine::Animator>(controller());
        auto& ik = model.add_component<Ikscript>();
        ik.animator = &a;
        // The order of insertion matters, because the entry's index is matched with the chosen
        // count. With three entries, a count of 5 lies outside the list, which a test below relies
        // on.
        quests->ladderChild.emplace_back(model);
      }
      // The rig starts hidden, so the climb waits until ActiveLadderPlayer() shows it.
      rig.set_active(false);
      quests->ladderPlayer = &rig;
      quests->catOnTree = &s.create_object("catOnTree");
      quests->catOnHand = &hidden(s, "catOnHand");
      quests->catOnGround = &hidden(s, "catOnGround");
      engine::Object& ground = s.create_object("playerNewGroundPos");
      // A position and a yaw that differ from the defaults make it visible that the character was
      // really moved here after the climb, and not merely shown again where it stood.
      ground.set_position({2, 0, 5});
      ground.set_euler_angles({0, 90, 0});
      quests->playerNewGroundPos = &ground;

      quests->bowlInKitchen = &s.create_object("bowlInKitchen");
      quests->bowlParticles = &hidden(s, "bowlParticles");
      quests->bowlNearObject = &hidden(s, "bowlNearObject");
      // The three bowls share one name, so a lookup by name cannot tell them apart. Tests reach
      // them through the bowlInHand list, whose index is the character's count.
      for (int i = 0; i < 3; ++i) quests->bowlInHand.emplace_back(hidden(s, "bowlInHand"));
    });
    // One frame passes before the test body starts, so the scene has been through its first update
    // when a test acts on it.
    frames(1);
  }
  static engine::Object& hidden(engine::Scene& s, const std::string& name) {
    engine::Object& o = s.create_object(name);
    o.set_active(false);
    return o;
  }
  // By path from a root of the scene, shown or hidden.
  engine::Object& obj(const std::string& name) {
    engine::Object* o = world.active_scene() ? world.active_scene()->find(name) : nullptr;
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // This asks for visibility including the parents: "ladderPlayer/ladderChild0" counts as inactive
  // while the rig is hidden, even though the child itself was not switched off. Use active_self()
  // to ask about the object's own switch.
  bool active(const std::string& name) { return obj(name).active_in_hierarchy(); }
  engine::Object& character(int i) { return obj("Character" + std::to_string(i)); }
  engine::Animator& animator_of(engine::Object& o) { return *o.get_component<engine::Animator>(); }
  // Whole lines are compared, so a longer line that merely contains the text is not counted.
  int logged(const std::string& line) {
    const auto lines = world.log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  // Points into the scene made by the latest make(), which sets it again.
  UsefulFunctions* quests = nullptr;
  int successes = 0;
};

// ---------------------------------------------------------------------------------------------
// The one instance

TEST_F(QuestActions, InstanceIsFoundOnFirstUseKeptAndFoundAgainWhenItsSceneIsGone) {
  EXPECT_EQ(UsefulFunctions::Instance(world), quests);
  EXPECT_EQ(PlayerProcessState::of(world).UsefulFunctions._instance.get(), quests);
  // A second one made later does not replace the cached one.
  engine::Object& other = world.create_object("Other");
  other.add_component<UsefulFunctions>();
  EXPECT_EQ(UsefulFunctions::Instance(world), quests);

  // The next visit of the scene has its own.
  world.destroy(other);
  make(1);
  EXPECT_EQ(UsefulFunctions::Instance(world), quests);
  build([](engine::Scene& s) { s.create_object("Nothing"); });
  EXPECT_EQ(UsefulFunctions::Instance(world), nullptr);
}

TEST_F(QuestActions, TheActivePlayerIsTheChoiceAndTheLadderPlayerItsEntry) {
  EXPECT_EQ(quests->GetActivePlayer(), &character(0));
  EXPECT_EQ(quests->GetActiveLadderPlayer(), &obj("ladderPlayer/ladderChild0"));
  make(2);
  EXPECT_EQ(quests->GetActivePlayer(), &character(2));
  EXPECT_EQ(quests->GetActiveLadderPlayer(), &obj("ladderPlayer/ladderChild2"));
  // A number with no entry has no ladder player (and the choice records no character).
  make(5);
  EXPECT_EQ(quests->GetActivePlayer(), nullptr);
  EXPECT_EQ(quests->GetActiveLadderPlayer(), nullptr);
}

// Nothing limits how often success may be reported: two calls start two sequences. Callers that
// must succeed once, such as the ladder rescue, need their own guard.
TEST_F(QuestActions, SuccessLevelLogsAndStartsOneSuccessSequence) {
  quests->SuccessLevel();
  EXPECT_EQ(logged("SuccessLevel()"), 1);
  EXPECT_EQ(successes, 1);
  quests->SuccessLevel();
  EXPECT_EQ(successes, 2);
}

// ---------------------------------------------------------------------------------------------
// The cat rescue

TEST_F(QuestActions, TheLadderRescueGoesUpTakesTheCatComesDownAndSucceedsOnce) {
  // From here the mover's callbacks carry the rescue on. The path is 3 units at 1.5 units per
  // second, so the top is reached after 2 s and the bottom after 4 s. The checks fall at 1 s,
  // halfway up, then at 2.2 s and at 4.2 s, each a little past its turning point.
  quests->ActiveLadderPlayer();
  EXPECT_FALSE(character(0).active_self());
  EXPECT_TRUE(active("ladderPlayer"));
  auto* mover = obj("ladderPlayer").get_component<platform::PathMover>();
  EXPECT_TRUE(mover->moving());
  run_for(1);
  EXPECT_FALSE(quests->ladder_coming_down());
  EXPECT_TRUE(active("catOnTree"));

  // At the top: turned round, the cat in the hands.
  run_for(1.2);
  EXPECT_EQ(mover->loop_mode, platform::PathMover::LoopMode::PingPong);
  // A direction of -1 means the mover runs back through its waypoints, from height 3 towards 0.
  EXPECT_EQ(mover->direction(), -1);
  EXPECT_TRUE(animator_of(obj("ladderPlayer/ladderChild0")).get_bool("climbDown"));
  // The other models on the rig must stay untouched, since just the entry of the chosen character
  // climbs.
  EXPECT_FALSE(animator_of(obj("ladderPlayer/ladderChild1")).get_bool("climbDown"));
  EXPECT_TRUE(obj("ladderPlayer/ladderChild0").get_component<Ikscript>()->ikActive);
  // This flag records that the top was reached. LadderPlayerOnFloor() needs it to be set before it
  // finishes the rescue.
  EXPECT_TRUE(quests->ladder_coming_down());
  EXPECT_FALSE(active("catOnTree"));
  EXPECT_TRUE(active("catOnHand"));
  EXPECT_EQ(successes, 0);

  // At the bottom: the character back beside the tree with the cat, and one success.
  run_for(2);
  // Ping-pong movement would send the rig up again from the bottom, so the mover has to be
  // switched off as well as the rig hidden.
  EXPECT_FALSE(mover->enabled());
  EXPECT_FALSE(active("ladderPlayer"));
  EXPECT_TRUE(character(0).active_self());
  EXPECT_EQ(character(0).position(), glm::vec3(2, 0, 5));
  EXPECT_NEAR(character(0).euler_angles().y, 90, 0.01f);
  EXPECT_TRUE(active("catOnGround"));
  // Clearing the flag closes the rescue, so a further arrival at the bottom is ignored.
  EXPECT_FALSE(quests->ladder_coming_down());
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(logged("SuccessLevel()"), 1);
}

TEST_F(QuestActions, TheBottomBeforeTheTopChangesNothingAndActsOnceAfterIt) {
  // The callbacks are called by hand here, without any movement, to fix the rule for their order:
  // with ladder_coming_down() still false, an arrival on the floor neither stops the mover nor
  // reports success.
  quests->LadderPlayerOnFloor();
  EXPECT_TRUE(obj("ladderPlayer").get_component<platform::PathMover>()->enabled());
  EXPECT_FALSE(active("catOnGround"));
  EXPECT_EQ(successes, 0);

  quests->ClimbDown();
  quests->LadderPlayerOnFloor();
  // The second arrival finds the flag already cleared by the first, so the count stays at one.
  quests->LadderPlayerOnFloor();
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(active("catOnGround"));
}

// ---------------------------------------------------------------------------------------------
// The pet's bowl

struct BowlCase {
  int count;
  bool pick;  // PickMilk, else DropkMilk
};

class QuestBowl : public QuestActions, public testing::WithParamInterface<BowlCase> {};

TEST_P(QuestBowl, PlaysThePickGestureAndSwapsTheBowlASecondLater) {
  const BowlCase& c = GetParam();
  make(c.count);
  engine::Animator& a = animator_of(character(c.count));
  engine::Object& held = *quests->bowlInHand[static_cast<std::size_t>(c.count)];
  // Setting the bowl down starts with it in the hand, so that its disappearance a second later can
  // be seen.
  if (!c.pick) held.set_active(true);
  c.pick ? quests->PickMilk() : quests->DropkMilk();
  EXPECT_TRUE(a.get_trigger("pick"));
  // Paused, the second does not pass.
  world.set_time_scale(0);
  run_for(2);
  world.set_time_scale(1);
  // The two seconds spent at time scale 0 must not count towards the wait. Afterwards 0.9 s is
  // still short of the second, and the further 0.2 s brings the total to 1.1 s, just past it.
  run_for(0.9);
  EXPECT_TRUE(a.get_trigger("pick"));
  EXPECT_EQ(held.active_self(), !c.pick);
  run_for(0.2);
  EXPECT_FALSE(a.get_trigger("pick"));
  if (c.pick) {
    EXPECT_TRUE(active("bowlParticles"));
    EXPECT_TRUE(held.active_self());
    EXPECT_FALSE(active("bowlInKitchen"));
    // Taking the bowl is half of the quest, so no success is reported yet; setting it down reports
    // one.
    EXPECT_EQ(successes, 0);
  } else {
    EXPECT_TRUE(active("bowlNearObject"));
    EXPECT_FALSE(held.active_self());
    EXPECT_EQ(successes, 1);
  }
  // The other characters' bowls never show.
  for (int i = 0; i < 3; ++i) {
    if (i != c.count) {
      EXPECT_FALSE(quests->bowlInHand[static_cast<std::size_t>(i)]->active_self());
    }
  }
}

// Counts other than 0 are included for both actions, so an implementation that used the first
// character or the first bowl regardless of the choice would fail.
INSTANTIATE_TEST_SUITE_P(Table, QuestBowl,
                         testing::Values(BowlCase{0, true}, BowlCase{2, true}, BowlCase{0, false},
                                         BowlCase{1, false}));

TEST_F(QuestActions, TheBowlRoutinesEndWithTheUtilityObject) {
  // The wait runs as a routine of the utility's object. Hiding that object ends the routine for
  // good: showing it again does not resume the wait, although 1.5 s, longer than the one second
  // needed, passes both before and after.
  quests->PickMilk();
  obj("m_GameManager").set_active(false);
  run_for(1.5);
  obj("m_GameManager").set_active(true);
  run_for(1.5);
  EXPECT_FALSE(active("bowlParticles"));
  EXPECT_TRUE(active("bowlInKitchen"));
}

// ---------------------------------------------------------------------------------------------
// Hand and head IK

class IkTest : public testing_support::WorldFixture {
 protected:
  // No frame runs here, so a test can set the switch and the targets before the component's first
  // update.
  void SetUp() override {
    build([&](engine::Scene& s) {
      engine::Object& c = s.create_object("Climber");
      animator = &c.add_component<engine::Animator>(controller());
      ik = &c.add_component<Ikscript>();
      ik->animator = animator;
      right = &s.create_object("right");
      right->set_position({0.3f, 1.1f, 0.4f});
      // A turn of 45 degrees makes the rotation check meaningful, because a goal left at the
      // default rotation would not match it.
      right->set_euler_angles({0, 45, 0});
      left = &s.create_object("left");
      left->set_position({-0.3f, 1.1f, 0.4f});
      look = &s.create_object("look");
      look->set_position({0, 1.2f, 1});
    });
  }
  const engine::IkGoalState& goal(IkGoal g) { return animator->ik_goal(g); }

  engine::Animator* animator = nullptr;
  Ikscript* ik = nullptr;
  engine::Object *right = nullptr, *left = nullptr, *look = nullptr;
};

TEST_F(IkTest, OnItHoldsEveryTargetItHasWithFullWeight) {
  ik->ikActive = true;
  ik->rightHandObj = right;
  ik->LeftHandObj = left;
  ik->lookObj = look;
  frames(1);
  EXPECT_EQ(goal(IkGoal::RightHand).position, right->position());
  EXPECT_FLOAT_EQ(goal(IkGoal::RightHand).position_weight, 1);
  EXPECT_FLOAT_EQ(goal(IkGoal::RightHand).rotation_weight, 1);
  // The dot product of two unit quaternions is 1 when they hold the same rotation, which allows
  // for rounding better than comparing the components exactly.
  EXPECT_NEAR(glm::dot(goal(IkGoal::RightHand).rotation, right->rotation()), 1.0f, 1e-5f);
  EXPECT_EQ(goal(IkGoal::LeftHand).position, left->position());
  EXPECT_FLOAT_EQ(goal(IkGoal::LeftHand).position_weight, 1);
  EXPECT_EQ(animator->look_at().position, look->position());
  EXPECT_FLOAT_EQ(animator->look_at().weight, 1);

  // The targets move with what is held: the goals follow every frame.
  right->set_position({0.5f, 1.0f, 0.2f});
  frames(1);
  EXPECT_EQ(goal(IkGoal::RightHand).position, right->position());
}

TEST_F(IkTest, OnWithNoTargetsItTouchesNothing) {
  // The value 0.5 is neither the 1 written for a held target nor the 0 written on release, so a
  // write from either path would show.
  animator->set_ik_position_weight(IkGoal::RightHand, 0.5f);
  ik->ikActive = true;
  frames(2);
  EXPECT_FLOAT_EQ(goal(IkGoal::RightHand).position_weight, 0.5f);
  EXPECT_FLOAT_EQ(animator->look_at().weight, 0);
}

TEST_F(IkTest, OffLetsTheRightHandAndTheLookGoButLeavesTheLeftHand) {
  ik->ikActive = true;
  ik->rightHandObj = right;
  ik->LeftHandObj = left;
  ik->lookObj = look;
  // This frame brings the weights up to 1 first; without it the zeros checked below would prove
  // nothing.
  frames(1);
  ik->ikActive = false;
  frames(1);
  EXPECT_FLOAT_EQ(goal(IkGoal::RightHand).position_weight, 0);
  EXPECT_FLOAT_EQ(goal(IkGoal::RightHand).rotation_weight, 0);
  EXPECT_FLOAT_EQ(animator->look_at().weight, 0);
  // Switching ikActive off writes nothing for the left hand, so it keeps the weight of the last
  // active frame. Disabling the component, as in the next test, releases it too.
  EXPECT_FLOAT_EQ(goal(IkGoal::LeftHand).position_weight, 1);
}

TEST_F(IkTest, DisabledItLetsGoOfEveryGoalAndNoControllerIsNoHarm) {
  ik->ikActive = true;
  ik->rightHandObj = right;
  ik->LeftHandObj = left;
  ik->lookObj = look;
  frames(1);
  ik->set_enabled(false);
  frames(1);
  EXPECT_FLOAT_EQ(goal(IkGoal::RightHand).position_weight, 0);
  EXPECT_FLOAT_EQ(goal(IkGoal::LeftHand).position_weight, 0);
  EXPECT_FLOAT_EQ(goal(IkGoal::LeftHand).rotation_weight, 0);
  EXPECT_FLOAT_EQ(animator->look_at().weight, 0);

  // The switch and the targets are still set, so the missing animator is the one thing that stops
  // the update. The weight stays at the 0 left by the disabling.
  ik->set_enabled(true);
  ik->animator = nullptr;
  frames(2);
  EXPECT_FLOAT_EQ(goal(IkGoal::RightHand).position_weight, 0);
}

// ---------------------------------------------------------------------------------------------
// The pet, the goal and the passenger point

TEST_F(QuestActions, ThePetEatsWhenTold) {
  engine::Object& pet = world.create_object("Pet");
  auto& a = pet.add_component<engine::Animator>(controller());
  auto& p = pet.add_component<PetController>();
  frames(1);
  EXPECT_FALSE(a.get_trigger("eating"));
  // The trigger is checked right after the call, with no frame between, so Eating() must set it
  // immediately.
  p.Eating();
  EXPECT_TRUE(a.get_trigger("eating"));
}

TEST_F(QuestActions, TheGoalReportsEveryEntryOfTheBallAndNothingElse) {
  engine::Object& goal = world.create_object("Goal");
  auto& mouth = goal.add_component<engine::BoxCollider>(glm::vec3(3, 2, 1));
  mouth.set_trigger(true);
  auto& detect = goal.add_component<DetectBall>();
  engine::Object& ball = world.create_object("Football");
  ball.set_tag("ball");
  auto& ball_shape = ball.add_component<engine::SphereCollider>(0.2f);
  engine::Object& walker = world.create_object("Walker");
  walker.set_tag("Player");
  walker.set_layer(10);
  auto& walker_shape = walker.add_component<engine::CapsuleCollider>(0.3f, 1.7f);
  frames(1);

  // Entries are handed over directly, so where the shapes stand does not matter. The walker comes
  // first to show that a collider without the "ball" tag leaves the count at zero.
  detect.notify_trigger_enter(walker_shape);
  EXPECT_EQ(successes, 0);
  detect.notify_trigger_enter(ball_shape);
  // A repeated entry counts again, because the goal neither remembers the ball nor switches itself
  // off.
  detect.notify_trigger_enter(ball_shape);
  EXPECT_EQ(successes, 2);
  EXPECT_TRUE(goal.active_self());
}

// One row: the arriving body's tag and layer, whether the optional male object is assigned, and
// the outcome. The tag "PlayerCar" boards on either layer; with another tag, layer 10 gets the
// message and other layers get nothing.
struct PassengerCase {
  const char* tag;
  int layer;
  bool with_male;
  enum { Boards, Message, Nothing } expect;
};

class QuestPassenger : public QuestActions, public testing::WithParamInterface<PassengerCase> {};

TEST_P(QuestPassenger, ArrivingByVehicleTakesThePassengerAndOnFootGetsTheMessage) {
  const PassengerCase& c = GetParam();
  TakePassenger* point = nullptr;
  engine::Image* black = nullptr;
  engine::Text* line = nullptr;
  engine::Collider* arriving = nullptr;
  // This scene replaces the one from SetUp(), so the quest utility and its objects are not
  // present. The pointers declared above are filled inside the builder and used after it.
  build([&](engine::Scene& s) {
    engine::Object& panel = hidden(s, "BlackPanel");
    black = &panel.add_component<engine::Image>();
    black->color = {0, 0, 0, 1};
    engine::Object& canvas = hidden(s, "startCanvas");
    line = &canvas.add_component<engine::Text>();
    line->text = "Welcome";
    engine::Object& o = s.create_object("TakePassenger");
    o.add_component<engine::BoxCollider>(glm::vec3(2)).set_trigger(true);
    point = &o.add_component<TakePassenger>();
    point->particles = &s.create_object("particles");
    point->helpingMale = &s.create_object("helpingMale");
    point->endPosition = &hidden(s, "endPosition");
    point->endPosition->set_position({40, 0, -12});
    point->startCanvas = &canvas;
    point->startText = line;
    point->BlackPanel = &panel;
    point->blackScreen = black;
    // Rows without this object check that boarding also works when the field is left unset.
    if (c.with_male) point->male = &hidden(s, "male");
    engine::Object& body = s.create_object("Arriving");
    body.set_tag(c.tag);
    body.set_layer(c.layer);
    arriving = &body.add_component<engine::BoxCollider>(glm::vec3(1));
  });
  frames(1);
  point->notify_trigger_enter(*arriving);

  const bool boards = c.expect == PassengerCase::Boards;
  EXPECT_EQ(active("BlackPanel"), boards);
  EXPECT_EQ(active("helpingMale"), !boards);
  EXPECT_EQ(active("particles"), !boards);
  EXPECT_EQ(active("endPosition"), boards);
  // Boarding hides the point itself as well as switching its collider off. The lookup in the next
  // check still works because obj() finds hidden objects too.
  EXPECT_EQ(active("TakePassenger"), !boards);
  EXPECT_EQ(obj("TakePassenger").get_component<engine::BoxCollider>()->enabled(), !boards);
  // Boarding stores the destination's position as the level's pointer. Otherwise it keeps the zero
  // it started with.
  EXPECT_EQ(ProcessState::of(world).LevelState.pointer,
            boards ? glm::vec3(40, 0, -12) : glm::vec3(0.0f));
  if (c.with_male) {
    EXPECT_EQ(active("male"), boards);
  }
  const bool message = c.expect == PassengerCase::Message;
  EXPECT_EQ(active("startCanvas"), message);
  EXPECT_EQ(line->text, message ? "Come with a bike or Car" : "Welcome");

  if (boards) {
    // The black fades out over 2 s; the routine that would hide the panel ended with the point.
    run_for(1);
    // Halfway through the 2 s fade, alpha has gone from 1 to about 0.5, and the tolerance allows
    // for the length of a frame. After 2.5 s in total it must be exactly 0, not below it.
    EXPECT_NEAR(black->color.a, 0.5f, 0.02f);
    run_for(1.5);
    EXPECT_FLOAT_EQ(black->color.a, 0);
    EXPECT_TRUE(active("BlackPanel"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuestPassenger,
    testing::Values(PassengerCase{"PlayerCar", 3, true, PassengerCase::Boards},
                    PassengerCase{"PlayerCar", 10, false, PassengerCase::Boards},
                    PassengerCase{"Player", 10, false, PassengerCase::Message},
                    // A vehicle that is not the player's, and one on the player's layer.
                    PassengerCase{"Car", 3, true, PassengerCase::Nothing},
                    PassengerCase{"Car", 10, true, PassengerCase::Message}));

}  // namespace
