#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "content/nav_graph.h"
#include "engine/ui.h"
#include "platform/joystick/cross_platform_input.h"
#include "platform/joystick/joystick.h"
#include "support/stick_walker.h"
#include "support/world_fixture.h"

namespace {

TEST(Steering, HeadingErrorIsSignedToTheRightAndTakesTheShortWay) {
  auto yaw = [](float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return glm::vec3(std::sin(r), 0.0f, std::cos(r));
  };
  struct Case {
    glm::vec3 forward, to;
    float expected;
  };
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}, 90},
      {{0, 0, 1}, {-1, 0, 0}, -90},
      {{0, 0, 1}, {1, 0, 1}, 45},
      {{1, 0, 0}, {0, 0, 1}, -90},
      {yaw(170), yaw(-170), 20},  // across the back, not the long way
                                  // round
      {yaw(-170), yaw(170), -20},
      {{0, 0, 1}, {0, 5, 2}, 0},  // height does not count
      {{0, 1, 0}, {1, 0, 0}, 0},  // no heading at all
      {{0, 0, 1}, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.expected));
    EXPECT_NEAR(app::heading_error_degrees(c.forward, c.to), c.expected, 1e-3f);
  }
  EXPECT_NEAR(std::fabs(app::heading_error_degrees({0, 0, 1}, {0, 0, -1})), 180.0f, 1e-3f);
}

TEST(Steering, TurnsOnTheSpotTurnsWhileWalkingOrWalksStraight) {
  const app::Steering s;  // 30 and 6 degrees
  struct Case {
    float error;
    glm::vec2 stick;
  };
  const Case cases[] = {
      {90, {1, 0}},   {-31, {-1, 0}}, {30, {1, 1}}, {-10, {-1, 1}},
      {6.5f, {1, 1}}, {6, {0, 1}},    {-2, {0, 1}}, {0, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.error));
    EXPECT_EQ(app::steer(c.error, s), c.stick);
  }
}

TEST(NavGraph, RoutesAlongTheShortestChainBetweenTheNearestPoints) {
  //  c ---- d
  //  |      |
  //  a ---- b      e (alone)
  content::NavGraph g;
  const int a = g.add_point({0, 0, 0});
  const int b = g.add_point({10, 0, 0});
  const int c = g.add_point({0, 0, 10});
  const int d = g.add_point({10, 0, 12});
  g.add_point({30, 0, 0});
  g.connect(a, b);
  g.connect(a, c);
  g.connect(b, d);
  g.connect(c, d);
  g.connect(a, a);   // ignored
  g.connect(a, 99);  // ignored

  struct Case {
    glm::vec3 from, to;
    std::vector<glm::vec3> route;
  };
  const Case cases[] = {
      // a to d: via c (10 + 10.2) is shorter than via b (10 + 12).
      {{0.5f, 0, 0.5f}, {10, 0, 13}, {{0, 0, 0}, {0, 0, 10}, {10, 0, 12}, {10, 0, 13}}},
      {{1, 0, 0}, {9, 0, 1}, {{0, 0, 0}, {10, 0, 0}, {9, 0, 1}}},
      // Both ends nearest the same point: straight there.
      {{1, 0, 1}, {-1, 5, -1}, {{-1, 5, -1}}},
      // No chain to the lone point: straight there.
      {{0, 0, 0}, {29, 0, 0}, {{29, 0, 0}}},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(std::to_string(cs.to.x) + "," + std::to_string(cs.to.z));
    EXPECT_EQ(g.route(cs.from, cs.to), cs.route);
  }
  const std::vector<glm::vec3> straight = {{5, 0, 5}};
  EXPECT_EQ(content::NavGraph().route({1, 0, 1}, {5, 0, 5}), straight);
  EXPECT_EQ(g.nearest({9, 100, 11}), d);  // on the floor: height does not count
}

class AutoplayerWalk : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    build([&](engine::Scene& s) {
      engine::Object& stick = s.create_object("Joystick");
      stick.add_component<engine::Image>().rect = {0.8f, 0.6f, 0.2f, 0.3f};
      stick.add_component<platform::Joystick>();
      engine::Object& me = s.create_object("me");
      me.set_tag("Player");
      walker = &me.add_component<testing_support::StickWalker>();
      target = &s.create_object("target");
      target->set_position({-4, 0, 6});  // behind a wall we only know from the graph
    });
    content::NavGraph g;
    const int start = g.add_point({0, 0, 0});
    const int corner = g.add_point({-4, 0, 0});
    const int end = g.add_point({-4, 0, 5});
    g.connect(start, corner);
    g.connect(corner, end);
    world.service<content::NavGraphs>().set("Test", std::move(g));
  }

  app::PlayTask::State run(app::PlayTask& task, double seconds, std::string& why) {
    return testing_support::run_task(world, task, seconds, why);
  }

  app::Autoplayer player{world};
  testing_support::StickWalker* walker = nullptr;
  engine::Object* target = nullptr;
};

TEST_F(AutoplayerWalk, FollowsTheGraphPointByPointThenLetsGo) {
  auto task = player.walk_to(*target);
  std::string why;
  ASSERT_EQ(run(*task, 60, why), app::PlayTask::State::Done) << why;
  EXPECT_EQ(player.stick(), glm::vec2(0.0f));
  EXPECT_EQ(world.service<platform::CrossPlatformInput>().held_stick(), glm::vec2(0.0f));

  // It went by the corner: never into the straight line's half of the floor (x > -3 while
  // z > 1), and within a waypoint's reach of the corner.
  float corner_distance = 1e9f;
  for (const glm::vec3& p : walker->trail) {
    corner_distance = std::min(corner_distance, glm::length(glm::vec2(p.x + 4, p.z)));
    EXPECT_FALSE(p.x > -3.0f && p.z > 1.0f) << p.x << ", " << p.z;
  }
  EXPECT_LE(corner_distance, app::Steering{}.waypoint_radius + 0.05f);
  const glm::vec3 at = walker->object().position();
  EXPECT_LE(glm::length(glm::vec2(at.x + 4, at.z - 6)), app::Steering{}.arrive_radius);
}

// A crossing that carries the character on (the kitchen's back door to the lawn) leaves the
// old way behind: the walk plans again from where the character was put down.
TEST_F(AutoplayerWalk, PlansAgainWhenTheCharacterIsCarriedOn) {
  auto task = player.walk_to(*target);
  std::string why;
  ASSERT_EQ(run(*task, 1, why), app::PlayTask::State::Running);
  ASSERT_LT(walker->object().position().z, 1.0f) << "still on the first leg";
  walker->object().set_position({-4, 0, 3});  // past the corner, near the end
  walker->trail.clear();
  ASSERT_EQ(run(*task, 30, why), app::PlayTask::State::Done) << why;
  // Straight on from there: never back to the corner it was heading for.
  for (const glm::vec3& p : walker->trail) EXPECT_GT(p.z, 2.0f) << p.x << ", " << p.z;
}

TEST_F(AutoplayerWalk, ACharacterThatDoesNotMoveIsStuck) {
  walker->speed = 0;
  app::Steering steering;
  steering.stuck_seconds = 2;
  auto task = player.walk_to(*target, steering);
  std::string why;
  ASSERT_EQ(run(*task, 10, why), app::PlayTask::State::Failed);
  EXPECT_EQ(why, "stuck at (0.00, 0.00) on the way to target");
  EXPECT_EQ(player.stick(), glm::vec2(0.0f));
}

TEST_F(AutoplayerWalk, NoCharacterOrNoTargetFails) {
  auto task = player.walk_to(*target);
  std::string why;
  world.destroy(*target);
  frames(1);
  EXPECT_EQ(task->step(why), app::PlayTask::State::Failed);
  EXPECT_EQ(why, "target is gone");

  walker->object().set_active(false);
  engine::Object& other = world.create_object("other");
  auto task2 = player.walk_to(other);
  EXPECT_EQ(task2->step(why), app::PlayTask::State::Failed);
  EXPECT_EQ(why, "no player character in the scene");
}

class AutoplayerTap : public testing_support::WorldFixture {};

TEST_F(AutoplayerTap, RefusesWhatAPlayerCouldNotTapAndDeliversTheRestNextFrame) {
  engine::Button* ok = nullptr;
  engine::Button* locked = nullptr;
  engine::Button* off = nullptr;
  engine::Button* hidden_canvas = nullptr;
  int presses = 0;
  build([&](engine::Scene& s) {
    engine::Object& ui = s.create_object("ui");
    ui.add_component<engine::Canvas>();
    ok = &ui.create_child("ok").add_component<engine::Button>();
    ok->add_listener([&] { ++presses; });
    locked = &ui.create_child("locked").add_component<engine::Button>();
    locked->interactable = false;
    off = &ui.create_child("off").add_component<engine::Button>();
    off->set_enabled(false);
    engine::Object& other = s.create_object("other");
    other.add_component<engine::Canvas>().set_enabled(false);
    hidden_canvas = &other.create_child("b").add_component<engine::Button>();
  });
  app::Autoplayer player(world);
  struct Case {
    engine::Button* button;
    std::string why;
  };
  const Case refused[] = {
      {locked, "ui/locked is not interactable"},
      {off, "ui/off's button is disabled"},
      {hidden_canvas, "other/b is not showing"},
  };
  for (const auto& c : refused) {
    std::string why;
    EXPECT_FALSE(player.tap(*c.button, why));
    EXPECT_EQ(why, c.why);
  }

  std::string why;
  ASSERT_TRUE(player.tap(*ok, why)) << why;
  EXPECT_EQ(presses, 0);  // delivered in the input step of the next frame
  frames(1);
  EXPECT_EQ(presses, 1);

  ok->object().set_active(false);
  EXPECT_FALSE(player.tap(*ok, why));
  EXPECT_EQ(why, "ui/ok is not active in the scene");
}

}  // namespace
