// Walk-and-turn locomotion: what the stick does to the animation parameters, the heading and the
// rigid body, on a character standing on a floor with a small test controller.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/rigid_body.h"
#include "engine/ui.h"
#include "platform/joystick/cross_platform_input.h"
#include "platform/joystick/joystick.h"
#include "player/player_controller.h"
#include "support/world_fixture.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kWalk = 1.4f;  // metres a second of the walk clip at full stick

// Idle (with an optional drift of its own), a forward walk and a back-step whose playback rate
// follows "Vertical", so the displacement grows with the push.
std::shared_ptr<const engine::ControllerDef> test_controller(float idle_drift) {
  // Root motion is scaled by the playback rate, which is each state's speed factor times
  // "Vertical". Back uses a factor of -1 so that a negative push still plays the clip forwards: at
  // -0.5 the rate is 0.5 and the body moves at -0.7 m/s. The three transitions split the range
  // around ±0.1, so a small push stays in Idle.
  auto build = engine::ControllerBuilder("Walker")
                   .float_param("Vertical")
                   .float_param("Horizontal")
                   .layer("Base")
                   .state("Idle", 1.0, true)
                   .root_motion({0, 0, idle_drift})
                   .state("Forward", 1.0, true)
                   .root_motion({0, 0, kWalk})
                   .speed(1.0, "Vertical")
                   .state("Back", 1.0, true)
                   .root_motion({0, 0, -kWalk})
                   .speed(-1.0, "Vertical")
                   .any_transition("Forward")
                   .when_greater("Vertical", 0.1)
                   .any_transition("Back")
                   .when_less("Vertical", -0.1)
                   .any_transition("Idle")
                   .when_greater("Vertical", -0.1)
                   .when_less("Vertical", 0.1)
                   .build();
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't be used
  // in a function that returns one.
  EXPECT_TRUE(build.ok()) << build.error;
  return build.controller;
}

// The pointers are non-owning and stay null until the scene callback fills them, so a test has to
// build its scene before it touches any of them.
class Locomotion : public testing_support::WorldFixture {
 protected:
  engine::Object* character = nullptr;
  engine::RigidBody* body = nullptr;
  engine::Animator* animator = nullptr;
  PlayerController* controller = nullptr;
  platform::Joystick* stick = nullptr;

  // The height is that of the character's feet above the floor. At 0 it starts standing; a few
  // metres up, a test can watch the fall separately from the horizontal motion.
  void make(float speed = 1.0f, float idle_drift = 0.0f, float height = 0.0f) {
    build([&](engine::Scene& s) {
      auto& floor = s.create_object("Floor");
      // Half the box's one-metre thickness, which puts its top face at y = 0. The capsule, 1.8
      // high and centred at 0.9, likewise has its lowest point at the character's origin.
      floor.set_position({0, -0.5f, 0});
      floor.add_component<engine::BoxCollider>(glm::vec3(100, 1, 100));

      auto& c = s.create_object("Character");
      c.set_tag("Player");
      c.set_layer(10);
      c.set_position({0, height, 0});
      auto& capsule = c.add_component<engine::CapsuleCollider>(0.3f, 1.8f, glm::vec3(0, 0.9f, 0));
      // Floor friction would otherwise eat into the walking velocity, which tests compare with the
      // clip's speed to within 0.02.
      capsule.set_friction(0);
      body = &c.add_component<engine::RigidBody>();
      body->set_mass(60);
      // Keeps the capsule from tipping over. Rotation about Y stays free, since that is the
      // heading.
      body->set_constraints(engine::RigidBody::FreezeRotationX |
                            engine::RigidBody::FreezeRotationZ);
      animator = &c.add_component<engine::Animator>(test_controller(idle_drift));
      controller = &c.add_component<PlayerController>();
      controller->m_Speed = speed;
      character = &c;

      auto& canvas = s.create_object("Canvas");
      canvas.add_component<engine::Canvas>();
      auto& j = canvas.create_child("Joystick");
      j.add_component<engine::Image>().rect = {0.8f, 0.6f, 0.15f, 0.3f};
      stick = &j.add_component<platform::Joystick>();
    });
  }

  float yaw() const { return character->euler_angles().y; }
  // The world's z ends up in the .y of the result, so a check on floor_velocity().y concerns
  // forward motion, not the fall.
  glm::vec2 floor_velocity() const { return {body->velocity().x, body->velocity().z}; }
};

// ---------------------------------------------------------------------------------------------
// The stick, case by case

struct StickCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* name;
  glm::vec2 stick;
  float vertical;       // "Vertical" = forward amount
  float horizontal;     // "Horizontal"
  // The angle of the stick from straight forward, positive to the right, as atan2(x, y) gives it:
  // (-0.707, -0.707) yields -3π/4. It is reported even when no turning follows, as for straight
  // back, where it is π at zero degrees a second.
  float turn_amount;    // radians
  float degrees_per_s;  // turn rate, + = right
};

class StickCases : public Locomotion, public testing::WithParamInterface<StickCase> {};

TEST_P(StickCases, SetsTheParametersAndTurnsAtTheFixedRate) {
  const StickCase& c = GetParam();
  make();
  stick->set_stick(c.stick.x, c.stick.y);
  frames(10);  // the axes are sampled in the physics step; let a few pass
  const float before = yaw();
  frames(60);
  EXPECT_NEAR(animator->get_float("Vertical"), c.vertical, 1e-4f);
  EXPECT_NEAR(animator->get_float("Horizontal"), c.horizontal, 1e-4f);
  EXPECT_NEAR(controller->turn_amount(), c.turn_amount, 1e-4f);
  EXPECT_NEAR(controller->forward_amount(), c.vertical, 1e-4f);
  float turned = yaw() - before;
  // Brings the difference back to the short way round in case the angle wrapped: from 10 to 325
  // reads as 315 and becomes -45. This works because a second's turn is far below 180 degrees.
  if (turned > 180) turned -= 360;
  if (turned < -180) turned += 360;
  EXPECT_NEAR(turned, c.degrees_per_s, 0.05f) << "over one second";
}

constexpr float kDiag = 0.70710678f;

// The half-way rows pin an asymmetric threshold: 0.5 to the right does not turn, while -0.5 to the
// left does. The 0.51 row shows that the rate is not scaled by the push, as it already reaches 45.
INSTANTIATE_TEST_SUITE_P(
    Table, StickCases,
    testing::Values(
        StickCase{"AtRest", {0, 0}, 0, 0, 0, 0}, StickCase{"StraightBack", {0, -1}, -1, 0, kPi, 0},
        StickCase{"StraightForward", {0, 1}, 1, 0, 0, 0},
        StickCase{"FullRight", {1, 0}, 0, kPi / 2, kPi / 2, 45},
        StickCase{"FullLeft", {-1, 0}, 0, -kPi / 2, -kPi / 2, -45},
        StickCase{"ExactlyHalfRightDoesNotTurn", {0.5f, 0}, 0, 0, kPi / 2, 0},
        StickCase{"ExactlyHalfLeftTurns", {-0.5f, 0}, 0, -kPi / 2, -kPi / 2, -45},
        StickCase{"JustPastHalfTurnsAtFullRate", {0.51f, 0}, 0, kPi / 2, kPi / 2, 45},
        StickCase{"ForwardRightDiagonal", {kDiag, kDiag}, kDiag, kPi / 4, kPi / 4, 45},
        StickCase{"BackLeftDiagonal", {-kDiag, -kDiag}, -kDiag, -3 * kPi / 4, -3 * kPi / 4, -45}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Root motion into the body's velocity

TEST_F(Locomotion, FullForwardWalksAtTheClipsSpeedAlongTheHeading) {
  make();
  character->set_euler_angles({0, 90, 0});  // facing +x
  stick->set_stick(0, 1);
  frames(30);
  EXPECT_NEAR(body->velocity().x, kWalk, 0.02f);
  EXPECT_NEAR(body->velocity().z, 0, 0.02f);
  // Measured only after the first half second, so the start of the walk doesn't shorten the
  // distance.
  const float x0 = character->position().x;
  frames(60);
  EXPECT_NEAR(character->position().x - x0, kWalk, 0.05f) << "a metre and a bit in a second";
}

TEST_F(Locomotion, StraightBackStepsBackwardsWithoutTurning) {
  make();
  stick->set_stick(0, -1);
  frames(30);
  EXPECT_NEAR(body->velocity().z, -kWalk, 0.02f);
  EXPECT_NEAR(yaw(), 0, 1e-3f);
}

TEST_F(Locomotion, SpeedMultipliesTheDisplacement) {
  make(0.5f);
  stick->set_stick(0, 1);
  frames(30);
  EXPECT_NEAR(body->velocity().z, 0.5f * kWalk, 0.02f);
}

TEST_F(Locomotion, AtRestTheBodyFollowsTheIdleClipAndKeepsItsFall) {
  // An idle clip with a drift of its own shows that the velocity comes from the clip.
  make(1.0f, 0.3f, 3.0f);
  // A sideways and backward push that the clip's drift must replace entirely, on both horizontal
  // axes.
  body->set_velocity({2, 0, -2});
  frames(12);  // falling from 3 m takes about 0.8 s
  EXPECT_NEAR(floor_velocity().x, 0, 1e-4f);
  EXPECT_NEAR(floor_velocity().y, 0.3f, 1e-3f);
  EXPECT_LT(body->velocity().y, -1.0f) << "gravity is left to the physics";
  EXPECT_EQ(animator->get_float("Vertical"), 0.0f);
  EXPECT_EQ(animator->get_float("Horizontal"), 0.0f);
}

TEST_F(Locomotion, ZeroSpeedHoldsTheBodyStillButLetsItFall) {
  make(0.0f, 0.0f, 3.0f);
  stick->set_stick(0, 1);
  body->set_velocity({1, 0, 1});
  // Checked on every frame, so the starting velocity must already be gone after the first. Twenty
  // frames are a third of a second, too short to land from 3 m.
  for (int i = 0; i < 20; ++i) {
    frames(1);
    ASSERT_EQ(floor_velocity(), glm::vec2(0.0f)) << "frame " << i;
  }
  EXPECT_LT(body->velocity().y, -1.0f);
  EXPECT_TRUE(animator->is_in_state(0, "Forward")) << "the walk still plays";
}

TEST_F(Locomotion, AZeroFrameStepLeavesTheVelocityAndHeadingAlone) {
  make();
  stick->set_stick(1, 1);
  frames(20);
  // Proves that the controller was driving the body before the pause; without this, an unchanged
  // velocity afterwards would mean nothing.
  ASSERT_GT(glm::length(floor_velocity()), 0.5f);
  world.set_time_scale(0);
  // Set once time has stopped, so the exact comparisons below cover the vertical part as well:
  // neither steering nor gravity may alter it.
  body->set_velocity({3, 0.5f, -1});
  const glm::quat heading = character->rotation();
  frames(10);
  EXPECT_EQ(body->velocity(), glm::vec3(3, 0.5f, -1));
  EXPECT_EQ(character->rotation(), heading);
  world.set_time_scale(1);
  frames(5);
  EXPECT_NE(body->velocity(), glm::vec3(3, 0.5f, -1)) << "steering again once time runs";
}

TEST_F(Locomotion, StickDirectionIsInWorldAxesWhateverTheHeading) {
  make();
  // If the stick were read relative to this heading, the diagonal would point near 180 degrees,
  // giving roughly (0, -1) instead of the equal x and z expected below.
  character->set_euler_angles({0, 135, 0});
  stick->set_stick(kDiag, kDiag);
  frames(10);
  EXPECT_NEAR(controller->velocity().x, kDiag, 1e-4f);
  EXPECT_NEAR(controller->velocity().z, kDiag, 1e-4f);
  EXPECT_EQ(controller->velocity().y, 0.0f);
}

TEST_F(Locomotion, AnInactiveStickGivesNoInput) {
  make();
  stick->set_stick(1, 1);
  stick->object().set_active(false);
  world.service<platform::CrossPlatformInput>().set_stick(1, 1);  // the driver's hold too
  frames(30);
  EXPECT_EQ(controller->horizontal(), 0.0f);
  EXPECT_EQ(controller->vertical(), 0.0f);
  EXPECT_NEAR(yaw(), 0, 1e-4f);
  world.service<platform::CrossPlatformInput>().set_stick(0, 0);
}

TEST_F(Locomotion, WithoutBodyOrAnimatorNothingBreaks) {
  // Builds its own scene instead of calling make(), so body and animator stay null and there is no
  // floor either.
  build([&](engine::Scene& s) {
    auto& c = s.create_object("Bare");
    controller = &c.add_component<PlayerController>();
    controller->m_Speed = 1;
    character = &c;
    auto& j = s.create_object("Joystick");
    stick = &j.add_component<platform::Joystick>();
  });
  stick->set_stick(1, 0);
  // The expected angle counts 69 turning steps for 70 frames, as the first frame adds no turn: 45
  // * 69 / 60 = 51.75 degrees.
  frames(70);
  // The turn needs neither.
  EXPECT_NEAR(yaw(), 45.0f * 69.0f / 60.0f, 0.05f) << "from the first physics step on";
}

}  // namespace
