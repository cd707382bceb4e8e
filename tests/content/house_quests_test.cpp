// The quest levels in the real house scene: the quest utility and every character wired for the
// quests, the football a real body that the character pushes and that one goal reports once per
// entry, the hands drawn on the cake and the climber's on the cat, and the pieces that start
// switched off until their turn.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "app/scene_view.h"
#include "content/house/characters/characters.h"
#include "content/house/main_scene.h"
#include "content/registry.h"
#include "engine/animation.h"
#include "engine/audio_source.h"
#include "engine/collider.h"
#include "engine/render_pose.h"
#include "engine/rigid_body.h"
#include "engine/settings.h"
#include "engine/ui_system.h"
#include "platform/joystick/cross_platform_input.h"
#include "platform/pathmover/path_mover.h"
#include "player/ikscript.h"
#include "player/player_movement.h"
#include "player/useful_functions.h"
#include "progress/characters.h"
#include "progress/process_state.h"
#include "story/level_manager.h"
#include "support/world_fixture.h"

namespace {

namespace house = content::house;

class HouseQuests : public testing_support::WorldFixture {
 protected:
  void SetUp() override { content::register_scenes(world); }
  // Runs even when an assertion ends a test early, so a stick left pushed forward is put back to
  // rest.
  void TearDown() override { world.service<platform::CrossPlatformInput>().set_stick(0, 0); }

  // The house with level `number` set up, started from its start panel.
  void play(int number, int choice = 0) {
    ProcessState::of(world).gameplay.count = choice;
    world.settings().set_int("Level", number - 1);
    world.load_scene_now(content::kMainScene);
    run_opening();
    auto* ok = obj("HouseUI/start/startok").get_component<engine::Button>();
    ASSERT_TRUE(world.service<engine::UiSystem>().press(*ok));
    frames(1);
  }
  // By path from a scene root, else by a path whose first name is found anywhere ("cap" in
  // "snowCap_OnGround/cap").
  engine::Object* find(const std::string& path) {
    engine::Scene* s = world.find_loaded_scene(content::kMainScene);
    if (!s) return nullptr;
    if (engine::Object* o = s->find(path)) return o;
    const std::size_t cut = path.find('/');
    const std::string first = path.substr(0, cut);
    for (auto& root : s->roots()) {
      engine::Object* o = root->name() == first ? root.get() : root->find_descendant(first);
      if (o && cut != std::string::npos) o = o->find(path.substr(cut + 1));
      if (o) return o;
    }
    return nullptr;
  }
  engine::Object& obj(const std::string& path) {
    engine::Object* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  engine::Object& chosen() {
    return obj(::character(ProcessState::of(world).gameplay.count)->name);
  }
  UsefulFunctions& quests() { return *obj("m_GameManager").get_component<UsefulFunctions>(); }
  int successes() {
    int n = 0;
    for (const auto& p : world.service<engine::Audio>().mixer().plays())
      n += p.clip == "SuccessAudio";
    return n;
  }
  // Where the renderer draws a hand: down the arm from its shoulder, as posed.
  glm::vec3 drawn_hand(engine::Object& arm) {
    app::SceneView view;
    app::gather_scene(world, 16.0f / 9.0f, 1.0f / 60.0f, view);
    const glm::quat pose = arm.get_component<engine::RenderPose>()->rotation;
    const glm::vec3 down = arm.parent()->transform_direction(pose * glm::vec3(0, -0.6f, 0));
    return arm.position() + down;
  }
};

TEST_F(HouseQuests, TheQuestUtilityAndEveryCharacterAreWiredForTheQuests) {
  for (int choice = 0; choice < 3; ++choice) {
    SCOPED_TRACE(choice);
    play(12, choice);
    UsefulFunctions& q = quests();
    EXPECT_EQ(UsefulFunctions::Instance(world), &q);
    EXPECT_EQ(q.GetActivePlayer(), &chosen());
    const std::vector<std::pair<const char*, engine::Ref<engine::Object>*>> fields = {
        {"ladderPlayer", &q.ladderPlayer},
        {"catOnTree", &q.catOnTree},
        {"catOnHand", &q.catOnHand},
        {"catOnGround", &q.catOnGround},
        {"playerNewGroundPos", &q.playerNewGroundPos},
        {"snowCap_OnGround", &q.snowCap_OnGround},
        {"head_OnSnowMan", &q.head_OnSnowMan},
        {"cap_OnSnowMan", &q.cap_OnSnowMan},
        {"placeHeadParticle", &q.placeHeadParticle},
        {"placeCapParticle", &q.placeCapParticle},
        {"decorationOnWall1", &q.decorationOnWall1},
        {"decorationOnWall2", &q.decorationOnWall2},
        {"decorationOnGround2", &q.decorationOnGround2},
        {"decos1Prtlcl", &q.decos1Prtlcl},
        {"decos2Prtcl", &q.decos2Prtcl},
    };
    for (const auto& [name, ref] : fields) {
      ASSERT_TRUE(*ref) << name;
      EXPECT_EQ((*ref)->name(), name);
    }
    EXPECT_TRUE(q.levelManager);
    ASSERT_EQ(q.ladderChild.size(), kCharacters.size());
    ASSERT_EQ(q.bowlInHand.size(), kCharacters.size());
    for (int i = 0; i < kCharacterCount; ++i) {
      EXPECT_EQ(q.ladderChild[static_cast<std::size_t>(i)]->active_self(), i == choice);
      EXPECT_TRUE(q.ladderChild[static_cast<std::size_t>(i)]->get_component<Ikscript>());
      engine::Object& c = obj(::character(i)->name);
      EXPECT_EQ(q.bowlInHand[static_cast<std::size_t>(i)]->parent()->parent()->parent(), &c);
      for (const char* holder : {"snowMan", "DecosOnHand"}) {
        engine::Object* h = c.find(std::string("Model/InFront/") + holder);
        ASSERT_NE(h, nullptr) << holder;
        EXPECT_EQ(h->tag(), holder);
        ASSERT_EQ(h->child_count(), 2u);
        EXPECT_FALSE(h->child(0)->active_self());
        EXPECT_FALSE(h->child(1)->active_self());
      }
      auto* ik = c.get_component<Ikscript>();
      ASSERT_NE(ik, nullptr);
      EXPECT_FALSE(ik->enabled());
      EXPECT_TRUE(ik->ikActive);
      auto* movement = c.get_component<PlayerMovement>();
      ASSERT_TRUE(movement->kake3);
      EXPECT_TRUE(movement->kake3->is_ancestor_of(*ik->rightHandObj));
      EXPECT_TRUE(movement->kake3->is_ancestor_of(*ik->LeftHandObj));
      for (auto* field : {&movement->kake1, &movement->kake2, &movement->cake3, &movement->cake4})
        EXPECT_TRUE(*field);
    }
  }
}

TEST_F(HouseQuests, ThePiecesThatComeLaterStartSwitchedOff) {
  play(12);
  // Here only the collider is off, which is a separate switch from the object's active state
  // checked in the next lines.
  EXPECT_FALSE(obj("snowCap_OnGround/cap").get_component<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(quests().placeHeadParticle->active_self());
  EXPECT_FALSE(quests().head_OnSnowMan->active_self());
  play(14);
  EXPECT_FALSE(obj("decorationOnGround2/Deco2").get_component<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(obj("cake4").active_self());
  EXPECT_FALSE(quests().decos1Prtlcl->active_self());
  play(17);
  EXPECT_FALSE(obj("UmbrellaPoint").active_self());
  EXPECT_FALSE(obj("FirstChoice/Model/Hands/Umbrella").active_self());
}

// ---------------------------------------------------------------------------------------------
// The football

TEST_F(HouseQuests, TheCharacterPushesTheBallAlongByWalkingIntoIt) {
  play(10);
  engine::Object& ball = obj("Football");
  ASSERT_NE(ball.get_component<engine::RigidBody>(), nullptr);
  EXPECT_EQ(ball.tag(), "ball");
  // Copied by value, since the ball moves later. Subtracting at.y below puts the character on y =
  // 0, two metres behind the ball, and the identity rotation faces it along +z.
  const glm::vec3 at = ball.position();
  // Put the character a couple of metres behind it, facing the goal, and walk on.
  chosen().set_position_and_rotation(at + glm::vec3(0, -at.y, -2.0f), glm::quat(1, 0, 0, 0));
  world.service<platform::CrossPlatformInput>().set_stick(0, 1);
  run_for(3);
  world.service<platform::CrossPlatformInput>().set_stick(0, 0);
  EXPECT_GT(ball.position().z, at.z + 1.0f) << "rolled on ahead";
  EXPECT_NEAR(ball.position().y, at.y, 0.05f) << "on the grass";
}

TEST_F(HouseQuests, OneGoalGivesOneSuccessSequencePerEntryOfTheBallAndNoneForTheCharacter) {
  play(10);
  engine::Object& mouth = obj("GoalMouth");
  engine::Object& ball = obj("Football");
  // The ball starts 2 m before the mouth at 3 m/s. Over 1.5 s that is up to 4.5 m, enough to cross
  // the line. Moving it back outside makes each call a new entry.
  auto roll_in = [&] {
    ball.set_position(mouth.position() + glm::vec3(0, 0.16f, -2.0f));
    ball.get_component<engine::RigidBody>()->set_velocity({0, 0, 3});
    run_for(1.5);
  };
  // The character walking into the goal mouth reports nothing.
  chosen().set_position_and_rotation(mouth.position() + glm::vec3(1.0f, 0, -2.0f),
                                     glm::quat(1, 0, 0, 0));
  world.service<platform::CrossPlatformInput>().set_stick(0, 1);
  run_for(2.5);
  world.service<platform::CrossPlatformInput>().set_stick(0, 0);
  // Checked before the ball is rolled, so the later counts come from the ball alone.
  EXPECT_EQ(successes(), 0);
  EXPECT_FALSE(obj("LevelManager").get_component<LevelManager>()->success_started());

  roll_in();
  EXPECT_EQ(successes(), 1);
  // The goal never switches off: rolled in again, it reports again.
  roll_in();
  EXPECT_EQ(successes(), 2);
}

// ---------------------------------------------------------------------------------------------
// Hands on what they hold

TEST_F(HouseQuests, TheHandsAreDrawnOnTheCakeWhileItIsCarried) {
  play(14);
  engine::Object& c = chosen();
  engine::Object& arm_r = *c.find("Model/ArmR");
  // Taken before anything is carried; the end of the test compares the arm with it to see that the
  // hands have let go.
  const glm::vec3 resting = drawn_hand(arm_r);
  engine::Object& pick = obj("kake1/CakePickup");
  // The trigger is reported to the movement directly, so the test need not walk the character to
  // the cake.
  c.get_component<PlayerMovement>()->notify_trigger_enter(*pick.get_component<engine::Collider>());
  frames(30);
  auto* ik = c.get_component<Ikscript>();
  ASSERT_TRUE(ik->enabled());
  // Read after the frames have run, because the target travels with the cake and an earlier
  // position would be stale.
  const glm::vec3 handle = ik->rightHandObj->position();
  EXPECT_LT(glm::length(drawn_hand(arm_r) - handle), 0.15f) << "the right hand on the plate";
  engine::Object& arm_l = *c.find("Model/ArmL");
  EXPECT_LT(glm::length(drawn_hand(arm_l) - ik->LeftHandObj->position()), 0.15f);

  // Set down, the hands let go.
  engine::Object& place = obj("cake4");
  c.get_component<PlayerMovement>()->notify_trigger_enter(*place.get_component<engine::Collider>());
  frames(60);
  EXPECT_FALSE(ik->enabled());
  EXPECT_LT(glm::length(drawn_hand(arm_r) - resting), 0.15f);
}

TEST_F(HouseQuests, TheClimberComesDownTheLadderWithTheCatInItsHands) {
  play(11);
  UsefulFunctions& q = quests();
  // Starts the climb; the climber it brings on is a separate object from the chosen character.
  q.ActiveLadderPlayer();
  engine::Object* climber = q.GetActiveLadderPlayer();
  ASSERT_NE(climber, nullptr);
  // Waits at most 720 frames, 12 s at 60 a second, and stops as soon as the descent begins. The
  // assertion after it tells the event from a timeout.
  for (int i = 0; i < 60 * 12 && !q.ladder_coming_down(); ++i) frames(1);
  ASSERT_TRUE(q.ladder_coming_down()) << "the event at the top of the ladder";
  frames(30);
  auto* ik = climber->get_component<Ikscript>();
  EXPECT_TRUE(q.catOnHand->active_in_hierarchy());
  EXPECT_LT(glm::length(drawn_hand(*climber->find("Model/ArmR")) - ik->rightHandObj->position()),
            0.15f);
  EXPECT_LT(glm::length(drawn_hand(*climber->find("Model/ArmL")) - ik->LeftHandObj->position()),
            0.15f);
  EXPECT_TRUE(climber->get_component<engine::Animator>()->is_in_state(0, "ClimbDown"));

  // At the bottom the character stands beside the tree again, the cat at its feet.
  for (int i = 0; i < 60 * 12 && !q.catOnGround->active_self(); ++i) frames(1);
  EXPECT_TRUE(chosen().active_self());
  // The two have swapped back: the climber is switched off and the chosen character on.
  EXPECT_FALSE(q.ladderPlayer->active_self());
  // Exact equality is meant: the character is placed on the marker's position, not walked near it.
  EXPECT_EQ(chosen().position(), q.playerNewGroundPos->position());
  EXPECT_EQ(successes(), 1);
}

// ---------------------------------------------------------------------------------------------
// The pet's bowl

TEST_F(HouseQuests, TheBowlSetDownBeforeThePetIsHisCueToEat) {
  play(13);
  engine::Object& pet = obj("Pet");
  auto* animator = pet.get_component<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  auto& movement = *chosen().get_component<PlayerMovement>();
  EXPECT_FALSE(quests().bowlParticles->active_self()) << "nowhere to bring it yet";
  movement.notify_trigger_enter(*obj("BowlPickup").get_component<engine::Collider>());
  run_for(1.2);
  // Index 0 is right because play was called without a choice, which selects the first character.
  EXPECT_TRUE(quests().bowlInHand[0]->active_self());
  movement.notify_trigger_enter(*obj("BowlDrop").get_component<engine::Collider>());
  // The set-down takes effect between 0.9 s and 1.2 s after the trigger. At 0.9 s the pet still
  // sits; 0.3 s later the bowl lies before him and he eats.
  run_for(0.9);
  EXPECT_TRUE(animator->is_in_state(0, "Sit"));
  run_for(0.3);
  EXPECT_TRUE(quests().bowlNearObject->active_self());
  EXPECT_TRUE(animator->is_in_state(0, "Eating"));
  // His head goes down into the bowl, drawn frame by frame.
  for (int i = 0; i < 60; ++i) {
    frames(1);
    app::SceneView view;
    app::gather_scene(world, 16.0f / 9.0f, 1.0f / 60.0f, view);
  }
  EXPECT_LT(pet.find("head")->get_component<engine::RenderPose>()->position.y, -0.1f);
}

// ---------------------------------------------------------------------------------------------
// The friend

TEST_F(HouseQuests, TheFriendWalksUpFromTheStreetAndWaitsBeforeThePorchFacingTheHouse) {
  play(16);
  engine::Object& friend_ = obj("Friend");
  auto* path = friend_.get_component<platform::PathMover>();
  ASSERT_NE(path, nullptr);
  // The last waypoint is where she stops, so it serves as the expected position throughout the
  // test.
  const glm::vec3 waits = path->waypoints.back();
  EXPECT_TRUE(path->moving()) << "still on her way when the level starts";
  EXPECT_GT(glm::length(friend_.position() - waits), 3.0f);
  run_for(20);
  EXPECT_FALSE(path->moving());
  EXPECT_EQ(friend_.position(), waits);
  // Facing +z is facing the house, the same direction in which her zone lies 0.9 m ahead.
  EXPECT_NEAR(friend_.forward().z, 1.0f, 1e-3f);
  // The zone in front of her, where the diamond is handed over, is a step towards the house.
  EXPECT_NEAR(obj("FriendZone").position().z - waits.z, 0.9f, 1e-3f);
}

}  // namespace
