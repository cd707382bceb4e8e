// The follow camera (heading spring, tilt, line of sight, fixed viewpoints) and the collision
// camera (fixed world offset, pulled in front of walls), in small scenes without characters'
// physics: the followed objects are moved by hand.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/physics_world.h"
#include "player/camerapositioning.h"
#include "player/vehicle_camera.h"
#include "support/world_fixture.h"

namespace {

constexpr int kWallLayer = 9;
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Signed shortest turn from a to b, degrees.
float turn(float a, float b) {
  // fmod keeps the sign of its first argument, so the result is lifted into 0..360 before the long
  // way round is folded back. From 359 to 1 the difference is -358, which becomes 2; from 1 to 359
  // it is 358, which becomes -2.
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360.0f;
  return d > 180.0f ? d - 360.0f : d;
}

// The box is centred on `centre`, so its faces lie half of `size` away: centre z = -2 with a
// thickness of 0.2 puts the near face at z = -1.9. The tests' expected distances rest on this.
engine::Object& wall(engine::Scene& s, const char* name, glm::vec3 centre, glm::vec3 size,
                     int layer = kWallLayer) {
  auto& w = s.create_object(name);
  w.set_layer(layer);
  w.set_position(centre);
  w.add_component<engine::BoxCollider>(size);
  return w;
}

class FollowCamera : public testing_support::WorldFixture {
 protected:
  engine::Object* target = nullptr;
  engine::Object* cam = nullptr;
  VehicleCamera* follow = nullptr;
  engine::Object* views[2] = {};

  // A target at the origin facing +z, the camera behind it; `extra` adds to the scene.
  void make(int viewpoints = 0, const std::function<void(engine::Scene&)>& extra = {}) {
    build([&](engine::Scene& s) {
      target = &s.create_object("Target");
      cam = &s.create_object("PlayerCam");
      follow = &cam->add_component<VehicleCamera>();
      follow->target = target;
      for (int i = 0; i < viewpoints; ++i) {
        views[i] = &s.create_object("View" + std::to_string(i + 1));
        // The first viewpoint stands at (10, 8, 0) with yaw 90 and the second at (20, 8, 0) with
        // yaw 180, far enough from each other and from the follow view that a wrong view cannot
        // pass for the right one.
        views[i]->set_position({10.0f * (i + 1), 8, 0});
        views[i]->set_euler_angles({60, 90.0f * (i + 1), 0});
        follow->cameraSwitchView.push_back(views[i]);
      }
      if (extra) extra(s);
    });
  }
  float heading() const { return cam->euler_angles().y; }
  void press_c() {
    // The tap is only seen by the camera when a frame runs, so the view has changed once this
    // returns.
    world.service<engine::Input>().tap_key(engine::Key::C);
    frames(1);
  }
  // Where the follow view stands for the target's pose and the camera's current heading.
  glm::vec3 follow_spot(float d) const {
    // The camera's own forward carries both tilt and heading, so this checks the distance and the
    // line through the pivot but not the angles; those have checks of their own.
    const glm::vec3 back = -cam->forward();
    return target->position() + glm::vec3(0, follow->height, 0) + back * d;
  }
};

TEST_F(FollowCamera, StandsBehindThePivotAtTheTilt) {
  make();
  target->set_position({2, 0, 3});
  frames(1);
  EXPECT_NEAR(cam->euler_angles().x, 20.0f, 1e-3f);
  EXPECT_NEAR(cam->euler_angles().z, 0.0f, 1e-3f);
  // The test sets none of the camera's values, so 1, 5 and 20 are its default height, distance and
  // tilt. The pivot is (2, 1, 3), and 5 m back along the tilt gives about (2, 2.71, -1.70).
  const glm::vec3 expected(2, 1 + 5 * std::sin(20 * kDeg), 3 - 5 * std::cos(20 * kDeg));
  EXPECT_NEAR(glm::distance(cam->position(), expected), 0, 1e-4f);
}

// The heading after a 90 degree turn of the target follows a critically damped spring: 1 -
// (1 + wt) e^(-wt) of the way after t seconds, w = 2 / smooth.
struct LagCase {
  float smooth;
  float seconds;
};
class HeadingLag : public FollowCamera, public testing::WithParamInterface<LagCase> {};

TEST_P(HeadingLag, FollowsATurnLikeACriticallyDampedSpring) {
  const LagCase c = GetParam();
  make();
  follow->smooth = c.smooth;
  // One frame with the target unturned settles the camera at heading 0, where the formula starts.
  frames(1);
  target->set_euler_angles({0, 90, 0});
  run_for(c.seconds);
  const float w = 2.0f / c.smooth;
  // For smooth = 0.3 after 0.3 s, w is 6.67 and wt is 2, so 1 - 3e^-2 = 0.594 of the turn is done:
  // about 53.5 degrees.
  const float expected = 90.0f * (1.0f - (1.0f + w * c.seconds) * std::exp(-w * c.seconds));
  // The formula is continuous while the camera moves in frame steps, hence the wide tolerance.
  EXPECT_NEAR(heading(), expected, 1.5f);
  EXPECT_LE(heading(), 90.0f + 1e-3f) << "never overshoots";
}

INSTANTIATE_TEST_SUITE_P(Table, HeadingLag,
                         testing::Values(LagCase{0.3f, 0.1f}, LagCase{0.3f, 0.3f},
                                         LagCase{0.3f, 0.6f}, LagCase{0.3f, 1.5f},
                                         LagCase{0.6f, 0.3f}, LagCase{0.6f, 1.2f}));

TEST_F(FollowCamera, ATurnAcrossNorthTakesTheShortWay) {
  make();
  // The short way to heading 1 is 2 degrees through north; the long way is 358 degrees back.
  // Measured from 359, the heading must stay between 0 and 2 in every frame, so a single step the
  // wrong way shows up as a negative value.
  cam->set_euler_angles({20, 359, 0});
  target->set_euler_angles({0, 1, 0});
  for (int i = 0; i < 90; ++i) {
    frames(1);
    const float moved = turn(359.0f, heading());
    ASSERT_GE(moved, -1e-3f) << "frame " << i;
    ASSERT_LE(moved, 2.0f + 1e-3f) << "frame " << i;
  }
  EXPECT_NEAR(turn(heading(), 1.0f), 0.0f, 0.01f);
}

// Paused mid-turn, the view stands exactly still: a window draws a paused picture once, and
// a camera creeping by a hair each frame would have it drawn again and again.
TEST_F(FollowCamera, PausedMidTurnTheViewStandsExactlyStill) {
  make();
  follow->Angle = 38;
  follow->distance = 6.5f;
  follow->height = 1.5f;
  frames(1);
  for (float to = 3.7f; to < 360.0f; to += 11.3f) {
    world.set_time_scale(1);
    target->set_euler_angles({0, to, 0});
    frames(7);
    world.set_time_scale(0);
    frames(1);
    const glm::quat rotation = cam->rotation();
    const glm::vec3 position = cam->position();
    frames(30);
    EXPECT_EQ(cam->rotation(), rotation) << "turning to " << to;
    EXPECT_EQ(cam->position(), position) << "turning to " << to;
  }
}

TEST_F(FollowCamera, KeyCWithNoViewpointsStaysInTheFollowView) {
  make(0);
  frames(1);
  press_c();
  EXPECT_EQ(follow->view(), 0);
  target->set_position({0, 0, 4});
  frames(1);
  // The target has moved since the key press, so this shows the camera still follows and has not
  // merely kept its view number.
  EXPECT_NEAR(glm::distance(cam->position(), follow_spot(5)), 0, 1e-4f);
}

TEST_F(FollowCamera, KeyCCyclesTwoViewpointsAndBackToFollowing) {
  make(2);
  frames(1);
  press_c();
  ASSERT_EQ(follow->view(), 1);
  EXPECT_EQ(cam->position(), views[0]->position()) << "the position jumps";
  // The product is the rotation that takes the viewpoint's orientation to the camera's, so its
  // angle is the amount still to turn, in radians, and 0 when the two agree.
  const float eased = glm::angle(cam->rotation() * glm::inverse(views[0]->rotation()));
  EXPECT_GT(eased, 0.1f) << "the rotation eases in";
  run_for(2);
  EXPECT_LT(glm::angle(cam->rotation() * glm::inverse(views[0]->rotation())), 1e-3f);

  press_c();
  ASSERT_EQ(follow->view(), 2);
  EXPECT_EQ(cam->position(), views[1]->position());

  // The view number changes within the call; the camera's place follows in the next frame.
  follow->CamSwitch();  // the on-screen button does the same as the key
  EXPECT_EQ(follow->view(), 0);
  frames(1);
  EXPECT_NEAR(cam->euler_angles().x, 20.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(cam->position(), follow_spot(5)), 0, 1e-4f);
}

// A wall 2 m behind the target, on the wall layer or another one.
struct SightCase {
  const char* name;
  std::uint32_t mask;
  int wall_layer;
  bool blocked;
};
class LineOfSight : public FollowCamera, public testing::WithParamInterface<SightCase> {};

TEST_P(LineOfSight, AWallOnTheMaskPullsTheCameraToTheHitPoint) {
  const SightCase c = GetParam();
  make(0, [&](engine::Scene& s) { wall(s, "Wall", {0, 2, -2}, {10, 4, 0.2f}, c.wall_layer); });
  follow->lineOfSightMask = c.mask;
  frames(2);
  if (c.blocked) {
    // Exactly on the wall's near face, with no gap.
    EXPECT_NEAR(cam->position().z, -1.9f, 1e-3f);
    // The pivot is at z = 0, so 1.9 m horizontally is 1.9 / cos 20 = 2.02 m along the tilted line.
    // At that point the line is about 1.69 m high, well inside the wall's 0 to 4 m.
    EXPECT_NEAR(glm::distance(cam->position(), follow_spot(1.9f / std::cos(20 * kDeg))), 0, 1e-3f);
  } else {
    EXPECT_NEAR(glm::distance(cam->position(), follow_spot(5)), 0, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineOfSight,
    testing::Values(SightCase{"WallOnTheMask", engine::layer_bit(kWallLayer), kWallLayer, true},
                    SightCase{"EmptyMask", 0, kWallLayer, false},
                    SightCase{"WallOnAnotherLayer", engine::layer_bit(kWallLayer), 3, false},
                    SightCase{"EveryLayer", engine::kAllLayers, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowCamera, NoTargetLeavesTheCameraWhereItIs) {
  make();
  follow->target = nullptr;
  // Any spot the follow view would never choose will do, so a camera that still followed something
  // would be seen to leave it.
  cam->set_position({1, 2, 3});
  frames(3);
  EXPECT_EQ(cam->position(), glm::vec3(1, 2, 3));
}

// ---------------------------------------------------------------------------------------------
// The collision camera

using CameraCollisionHandler = camerapositioning::CameraCollisionHandler;

// Moves its object by `step` in every frame hook.
class Mover : public engine::Component {
 public:
  glm::vec3 step{0.0f};

 protected:
  void on_frame() override { object().set_position(object().position() + step); }
};

// Fixture with the player at (0, 1, 0), the camera at a given offset from it, and a wall that
// stays inactive until a test switches it on. The wall's near face is at z = -2.9, between the
// player and a camera 4 m or more behind.
class CollisionCamera : public testing_support::WorldFixture {
 protected:
  engine::Object* player = nullptr;
  engine::Object* cam = nullptr;
  engine::Object* blocker = nullptr;
  CameraCollisionHandler* handler = nullptr;
  Mover* mover = nullptr;
  const glm::quat tilt = glm::quat(glm::radians(glm::vec3(30, 0, 0)));

  void make(glm::vec3 offset) {
    build([&](engine::Scene& s) {
      player = &s.create_object("Player");
      player->set_position({0, 1, 0});
      cam = &s.create_object("CollisionCam");
      // The handler is given no offset of its own: it captures the distance between the two
      // objects as they stand here, so the camera must be placed before the first frame.
      cam->set_position(player->position() + offset);
      cam->set_rotation(tilt);
      handler = &cam->add_component<CameraCollisionHandler>();
      handler->playerTransform = player;
      handler->collisionLayers = engine::layer_bit(kWallLayer);
      // Made after the camera, so only a late update sees this frame's move.
      mover = &player->add_component<Mover>();
      blocker = &wall(s, "Wall", {0, 2, -3}, {10, 6, 0.2f});
      blocker->set_active(false);
    });
  }
};

TEST_F(CollisionCamera, KeepsTheCapturedWorldOffsetWhileTheCharacterMovesAndTurns) {
  make({0, 4, -6});
  mover->step = {0.05f, 0, 0.02f};
  frames(1);
  EXPECT_EQ(handler->captured_offset(), glm::vec3(0, 4, -6));
  for (int i = 0; i < 30; ++i) {
    // The yaw goes from 0 to 348 degrees over the loop. An offset taken in the player's own axes
    // would swing the camera round with it; one in world axes stays put.
    player->set_euler_angles({0, 12.0f * i, 0});
    frames(1);
    ASSERT_NEAR(glm::distance(cam->position(), player->position() + glm::vec3(0, 4, -6)), 0, 1e-4f)
        << "frame " << i;
  }
  EXPECT_LT(glm::angle(cam->rotation() * glm::inverse(tilt)), 1e-5f) << "never turned";
}

TEST_F(CollisionCamera, AWallBetweenPutsTheCameraOneRadiusOffItOnTheCharactersSide) {
  make({0, 4, -6});
  frames(1);
  blocker->set_active(true);
  frames(1);
  // The sphere touches the wall's near face (z = -2.9) with its centre on the cast line.
  const glm::vec3 p = player->position();
  EXPECT_NEAR(cam->position().z, -2.9f + 0.5f, 1e-3f);
  // The share of the full offset that is left: (-2.4 - 0) / -6 = 0.4. The camera should then be at
  // (0, 2.6, -2.4), which shows that it slid along the cast line and did not just move in z.
  const float along = (cam->position().z - p.z) / -6.0f;
  EXPECT_NEAR(glm::distance(cam->position(), p + glm::vec3(0, 4, -6) * along), 0, 1e-3f);
  EXPECT_LT(glm::angle(cam->rotation() * glm::inverse(tilt)), 1e-5f);

  blocker->set_active(false);
  frames(1);
  EXPECT_NEAR(glm::distance(cam->position(), p + glm::vec3(0, 4, -6)), 0, 1e-4f)
      << "back at the full offset at once";
}

TEST_F(CollisionCamera, ObstaclesOffTheCollisionLayersDoNotBlock) {
  make({0, 0, -6});
  // The mask now names layer 3 while the wall stays on kWallLayer, so the cast must pass through
  // it to the full offset.
  handler->collisionLayers = engine::layer_bit(3);
  blocker->set_active(true);
  frames(1);
  EXPECT_NEAR(glm::distance(cam->position(), glm::vec3(0, 1, -6)), 0, 1e-4f);
}

TEST_F(CollisionCamera, ARadiusOfItsOwnSetsTheGap) {
  make({0, 0, -6});
  handler->collisionRadius = 0.25f;
  blocker->set_active(true);
  frames(1);
  EXPECT_NEAR(cam->position().z, -2.9f + 0.25f, 1e-3f);
  // The offset is horizontal here, so being pulled in must not change the height.
  EXPECT_NEAR(cam->position().y, 1.0f, 1e-3f);
}

TEST_F(CollisionCamera, ACharacterMovedLaterIsFollowedFromTheSameOffset) {
  make({1, 3, -4});
  frames(1);
  player->set_position({20, 1, 20});  // a level start elsewhere
  frames(1);
  // (20, 1, 20) plus the captured (1, 3, -4). An offset captured again after the move would leave
  // the camera behind at its old place.
  EXPECT_NEAR(glm::distance(cam->position(), glm::vec3(21, 4, 16)), 0, 1e-4f);
}

}  // namespace
