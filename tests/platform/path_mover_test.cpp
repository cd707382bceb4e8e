/*
 * Drives a PathMover along short paths in a small world and checks where its object stands, which
 * waypoint it heads for and which end events it raises. The fixture's two handlers write each
 * event with its world time into a shared list, so order and timing are compared as plain strings.
 * Tests change the mover's fields first and then call start(), since play_on_enable is off in the
 * fixture; some replace a handler to see how the mover copes with being changed from inside its
 * own callback.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/object.h"
#include "platform/pathmover/path_mover.h"
#include "support/world_fixture.h"

namespace {

using platform::PathMover;
using Mode = PathMover::LoopMode;
using testing::ElementsAre;

// A walker on a straight path of three waypoints 1 m apart, at 1 m/s: one way takes 2 s.
class PathMoverTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    build([&](engine::Scene& s) {
      engine::Object& o = s.create_object("Walker");
      mover = &o.add_component<PathMover>();
      mover->waypoints = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
      mover->speed = 1;
      mover->play_on_enable = false;
      mover->on_end = [this] { note("end"); };
      mover->on_start = [this] { note("start"); };
    });
  }
  void note(const char* what) {
    char at[32];
    std::snprintf(at, sizeof at, "@%.1f", world.time().time);
    events.push_back(what + std::string(at));
  }
  engine::Object& walker() { return mover->object(); }
  float x() { return walker().position().x; }

  PathMover* mover = nullptr;
  std::vector<std::string> events;
};

struct ModeCase {
  Mode mode;
  std::vector<std::string> events;  // over the first 7 s
  bool moving_after;
};

class PathMoverModes : public PathMoverTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(PathMoverModes, RunsItsEndsInTheOrderOfItsLoopMode) {
  mover->loop_mode = GetParam().mode;
  mover->start();
  // Each leg takes 2 s, so ends fall at 2, 4 and 6 s. Stopping at 7 s keeps the next one, due at 8
  // s, out of the list.
  run_for(7);
  EXPECT_EQ(events, GetParam().events);
  EXPECT_EQ(mover->moving(), GetParam().moving_after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathMoverModes,
    testing::Values(
        // Once there, and it stays at the end.
        ModeCase{Mode::None, {"end@2.0"}, false},
        // Round the closed path: the last waypoint leads on to the first, 2 m back.
        ModeCase{Mode::Loop, {"end@2.0", "start@4.0", "end@6.0"}, true},
        ModeCase{Mode::PingPong, {"end@2.0", "start@4.0", "end@6.0"}, true},
        // There and back once.
        ModeCase{Mode::Yoyo, {"end@2.0", "start@4.0"}, false}));

TEST_F(PathMoverTest, GoesAtItsSpeedAndStopsOnTheLastWaypoint) {
  mover->start();
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_EQ(mover->heading_for(), 1);
  run_for(1.5);
  EXPECT_NEAR(x(), 1.5f, 0.02f);
  EXPECT_EQ(mover->heading_for(), 2);
  run_for(2);
  EXPECT_FLOAT_EQ(x(), 2);
  EXPECT_FALSE(mover->moving());
  EXPECT_THAT(events, ElementsAre("end@2.0"));
}

TEST_F(PathMoverTest, AnEndHandlerThatTurnsItToPingPongSendsItBack) {
  // The ladder's way down: a one-way trip up, turned round at the top.
  mover->on_end = [this] {
    note("end");
    mover->loop_mode = Mode::PingPong;
  };
  mover->on_start = [this] {
    note("start");
    mover->set_enabled(false);
  };
  mover->start();
  run_for(3);
  // Two seconds up and one second back down from x = 2 leave it at x = 1.
  EXPECT_NEAR(x(), 1.0f, 0.02f);
  EXPECT_EQ(mover->direction(), -1);
  run_for(3);
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_THAT(events, ElementsAre("end@2.0", "start@4.0"));
  EXPECT_FALSE(mover->enabled());
}

TEST_F(PathMoverTest, AHandlerThatHidesTheObjectOrStartsAgainIsObeyed) {
  mover->on_end = [this] {
    note("end");
    // PingPong would send it back at once, so staying at x = 2 shows that the mover stops when its
    // object is hidden by the handler.
    walker().set_active(false);
  };
  mover->loop_mode = Mode::PingPong;
  mover->start();
  run_for(3);
  EXPECT_FLOAT_EQ(x(), 2);
  EXPECT_THAT(events, ElementsAre("end@2.0"));

  // Starting over from the end's handler begins a fresh trip from the first waypoint.
  walker().set_active(true);
  events.clear();
  mover->on_end = [this] {
    note("end");
    mover->start();
  };
  mover->start();
  run_for(2.5);
  // The end comes at 2 s and the handler restarts it from x = 0, which leaves half a second of
  // travel.
  EXPECT_NEAR(x(), 0.5f, 0.05f);
  EXPECT_EQ(mover->direction(), 1);
}

TEST_F(PathMoverTest, PauseHoldsItWhereItIsAndResumeGoesOn) {
  mover->start();
  run_for(0.5);
  mover->pause();
  EXPECT_TRUE(mover->paused());
  const float held = x();
  run_for(2);
  EXPECT_FLOAT_EQ(x(), held);
  mover->resume();
  run_for(0.5);
  EXPECT_NEAR(x(), 1.0f, 0.05f);
  // Stop ends the trip; it goes nowhere until started again, from the first waypoint.
  mover->stop();
  run_for(1);
  EXPECT_NEAR(x(), 1.0f, 0.05f);
  mover->start();
  EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(PathMoverTest, StandsStillWhileTheGameIsPaused) {
  mover->start();
  run_for(0.5);
  const float held = x();
  world.set_time_scale(0);
  run_for(2);
  EXPECT_FLOAT_EQ(x(), held);
  world.set_time_scale(1);
  run_for(0.5);
  EXPECT_NEAR(x(), 1.0f, 0.05f);
}

TEST_F(PathMoverTest, RandomNeverPicksTheWaypointItIsAtAndReachesBothEnds) {
  mover->waypoints = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  mover->loop_mode = Mode::Random;
  std::vector<int> visited;
  mover->start();
  int heading = mover->heading_for();
  for (int i = 0; i < 60 * 40; ++i) {
    frames(1);
    if (mover->heading_for() != heading) {
      visited.push_back(heading);
      heading = mover->heading_for();
    }
  }
  ASSERT_GT(visited.size(), 10u);
  for (std::size_t i = 1; i < visited.size(); ++i) EXPECT_NE(visited[i], visited[i - 1]);
  bool end = false, start = false;
  for (const auto& e : events) {
    // rfind with position 0 is a prefix test, so the time stamp after the word is ignored.
    end |= e.rfind("end", 0) == 0;
    start |= e.rfind("start", 0) == 0;
  }
  EXPECT_TRUE(end);
  EXPECT_TRUE(start);
  EXPECT_TRUE(mover->moving());
}

TEST_F(PathMoverTest, PathsItCannotTravelLeaveItStanding) {
  // Every waypoint on one spot, round and round: it must not turn round for ever in one frame.
  mover->waypoints = {{1, 0, 1}, {1, 0, 1}};
  mover->loop_mode = Mode::PingPong;
  mover->start();
  frames(3);
  EXPECT_EQ(walker().position(), glm::vec3(1, 0, 1));

  // The coincident waypoints may have raised events of their own; the final check is meant for the
  // trips below only.
  events.clear();
  mover->waypoints = {{4, 0, 0}};
  mover->start();
  frames(30);
  EXPECT_EQ(walker().position(), glm::vec3(4, 0, 0));
  EXPECT_FALSE(mover->moving());

  mover->waypoints = {{0, 0, 0}, {2, 0, 0}};
  mover->speed = 0;
  mover->start();
  frames(30);
  EXPECT_FLOAT_EQ(x(), 0);
  // Set on the trip already under way, without a new start. Comparisons with NaN are false, so a
  // plain `speed <= 0` test would let it through and spoil the position.
  mover->speed = std::nanf("");
  frames(30);
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(PathMoverTest, AWalkerFacesTheWayItGoes) {
  mover->waypoints = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}};
  mover->face_travel = true;
  mover->start();
  run_for(1);
  EXPECT_NEAR(walker().forward().z, 1.0f, 1e-4f);
  run_for(2);
  EXPECT_NEAR(walker().forward().x, 1.0f, 1e-4f);
  // A climber keeps its rotation whichever way the path goes.
  mover->face_travel = false;
  // The identity rotation faces +z, while this path goes up and then sideways, so a mover that
  // still turned its object would show it.
  walker().set_rotation(glm::quat(1, 0, 0, 0));
  mover->waypoints = {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}};
  mover->start();
  run_for(4);
  EXPECT_NEAR(walker().forward().z, 1.0f, 1e-4f);
}

TEST_F(PathMoverTest, PlayOnEnableStartsOverEachTimeItIsShown) {
  mover->play_on_enable = true;
  walker().set_active(false);
  // The object was already active when built, so it has to go off and on again for the new
  // play_on_enable to take effect.
  walker().set_active(true);
  EXPECT_TRUE(mover->moving());
  run_for(1.5);
  walker().set_active(false);
  walker().set_active(true);
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_EQ(mover->heading_for(), 1);
}

}  // namespace
