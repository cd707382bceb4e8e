// The one level solver: a route's steps played in order through taps and the stick, the first
// step that cannot hold named in the failure, a lost level noticed at once, a covering
// advertisement closed, a ball walked into its goal, and the levels a route exists for.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "app/route_solver.h"
#include "content/level_route.h"
#include "engine/ui.h"
#include "platform/automation.h"
#include "platform/joystick/joystick.h"
#include "support/stick_walker.h"
#include "support/world_fixture.h"

namespace {

using app::PlayTask;
using content::LevelRoute;
using testing_support::StickWalker;

// Switches `prize` on once the player stands within a metre of its own object.
class Reward : public engine::Component {
 public:
  engine::Ref<engine::Object> prize;

 protected:
  // Height is left out of the distance, so only the place on the ground counts. The prize is never
  // switched off again here.
  void on_frame() override {
    engine::Object* me = world().find_with_tag("Player");
    if (!me || !prize) return;
    const glm::vec3 d = me->position() - object().position();
    if (glm::length(glm::vec2(d.x, d.z)) < 1.0f) prize->set_active(true);
  }
};

// Switches its object's child "panel" on after `after` seconds.
class ShowLater : public engine::Component {
 public:
  double after = 1;

 protected:
  void on_start() override { start_routine(show()); }

 private:
  // The panel is looked up only after the wait, while it is still inactive, so the lookup has to
  // reach switched-off children.
  engine::Routine show() {
    co_await engine::wait_seconds(after);
    object().find("panel")->set_active(true);
  }
};

// Rolls ahead of whoever walks into it: kept at arm's length along the line between them.
class Ball : public engine::Component {
 public:
  // Holds the ball where it is, so that a push makes no progress however long the player walks.
  bool pinned = false;

 protected:
  void on_frame() override {
    engine::Object* me = world().find_with_tag("Player");
    if (!me || pinned) return;
    glm::vec3 d = object().position() - me->position();
    d.y = 0;
    const float reach = 0.55f;
    // Example: player at z 3.7 and ball at z 4, both at x 2, are 0.3 apart, so the ball jumps to z
    // 4.25. The lower bound keeps normalize away from a zero vector when the two stand on the same
    // spot.
    if (glm::length(d) < reach && glm::length(d) > 1e-4f)
      object().set_position(me->position() + glm::normalize(d) * reach);
  }
};

// A one-shot volume: once the player is within 1.5 m it takes the player out of play and goes.
class TakesThePlayer : public engine::Component {
 protected:
  void on_frame() override {
    engine::Object* me = world().find_with_tag("Player");
    if (!me) return;
    const glm::vec3 d = me->position() - object().position();
    if (glm::length(glm::vec2(d.x, d.z)) > 1.5f) return;
    // The player is switched off, not destroyed, so it still exists as an inactive object after
    // the volume itself is gone.
    me->set_active(false);
    world().destroy(object());
  }
};

// An advertisement reduced to one flag: a test raises covering, showing() reports it, and close()
// lowers it and counts the call. The other calls do nothing, so a route can get past the
// advertisement only through close().
class FakeAds : public platform::AdAutomation {
 public:
  bool covering = false;
  int closed = 0;
  void set_fill(bool) override {}
  bool showing() const override { return covering; }
  void watch_to_end() override {}
  void close() override {
    covering = false;
    ++closed;
  }
  void click() override {}
};

// One scene serves all the tests. The player starts at the origin with a joystick to steer it;
// goal, 6 m ahead, switches prize on; tree, 6 m behind, takes the player out of play; ball and net
// lie off to the sides. The tests build a route, run it against simulated time and read the
// outcome from the task's state, its reason text and the objects left in the scene.
class RouteSolver : public testing_support::WorldFixture {
 protected:
  // Some tests call this again midway to get a fresh scene. The object pointers are set anew each
  // time, but presses and ads carry their values over.
  void SetUp() override {
    build([&](engine::Scene& s) {
      engine::Object& stick = s.create_object("Joystick");
      stick.add_component<engine::Image>().rect = {0.8f, 0.6f, 0.2f, 0.3f};
      stick.add_component<platform::Joystick>();
      engine::Object& me = s.create_object("me");
      me.set_tag("Player");
      walker = &me.add_component<StickWalker>();

      // The timer sits on ui, which stays active, because the panel it has to switch on starts out
      // inactive.
      engine::Object& ui = s.create_object("ui");
      ui.add_component<engine::Canvas>();
      ui.add_component<ShowLater>();
      engine::Object& panel = ui.create_child("panel");
      auto& go = panel.create_child("go").add_component<engine::Button>();
      go.rect = {0.4f, 0.4f, 0.2f, 0.2f};
      go.add_listener([this] { ++presses; });
      auto& locked = panel.create_child("locked").add_component<engine::Button>();
      locked.rect = {0.1f, 0.1f, 0.1f, 0.1f};
      // Shows together with the panel yet refuses presses, which gives the tap step a button that
      // is there but can't be used.
      locked.interactable = false;
      panel.set_active(false);

      engine::Object& goal = s.create_object("goal");
      goal.set_position({0, 0, 6});
      prize = &s.create_object("prize");
      prize->set_active(false);
      goal.add_component<Reward>().prize = prize;
      lost_panel = &s.create_object("lostPanel");
      lost_panel->set_active(false);

      engine::Object& ball = s.create_object("ball");
      ball.set_position({2, 0, 4});
      football = &ball.add_component<Ball>();
      s.create_object("net").set_position({-2, 0, 14});
      engine::Object& tree = s.create_object("tree");
      tree.set_position({0, 0, -6});
      tree.add_component<TakesThePlayer>();
    });
    world.service<platform::Automation>().set_ad_hook(&ads);
  }
  // The hook points at a member of this fixture, so it is withdrawn before that member is
  // destroyed.
  void TearDown() override { world.service<platform::Automation>().set_ad_hook(nullptr); }

  // Runs a route for at most the given simulated seconds and returns the state it reached; why
  // receives the reason for a failure. A route is written as its steps, whether they play the
  // level to its end, and the objects whose showing means the level is lost.
  PlayTask::State play(LevelRoute route, double seconds, std::string& why) {
    auto task = app::play_route(player, std::move(route));
    return testing_support::run_task(world, *task, seconds, why);
  }

  app::Autoplayer player{world};
  StickWalker* walker = nullptr;
  Ball* football = nullptr;
  engine::Object* prize = nullptr;
  engine::Object* lost_panel = nullptr;
  FakeAds ads;
  int presses = 0;
};

TEST_F(RouteSolver, PlaysItsStepsInOrderThroughTapsAndTheStick) {
  const LevelRoute route{
      {content::tap("panel/go"), content::walk_to("goal"), content::wait_for("prize")},
      true,
      {"lostPanel"}};
  std::string why;
  ASSERT_EQ(play(route, 30, why), PlayTask::State::Done) << why;
  EXPECT_EQ(presses, 1);  // once the panel showed, after a second
  EXPECT_TRUE(prize->active_self());
  // The stick must be back at rest when the route ends, or the character would walk on.
  EXPECT_EQ(player.stick(), glm::vec2(0.0f));
  // The walk began only after the tap: the character stood still while the panel was away.
  ASSERT_GT(walker->trail.size(), 60u);
  EXPECT_EQ(walker->trail[50], glm::vec3(0.0f));
}

TEST_F(RouteSolver, ATapIsLeftOutOnceWhatItWaitsForIsThere) {
  prize->set_active(true);
  std::string why;
  ASSERT_EQ(play({{content::tap("panel/go", "prize")}, false, {}}, 5, why), PlayTask::State::Done)
      << why;
  // A tap reaches its button on the frame after it is made: run past the moment the panel shows
  // (1 s), where a tap that was not left out would have pressed it, and only then count.
  run_for(2);
  EXPECT_TRUE(world.find("ui/panel")->active_self());
  EXPECT_EQ(presses, 0);
}

// The last argument of the wait and tap steps is their own limit in seconds, which the reason text
// repeats. Each limit is well below the 10 s the run is given, so a step that can't hold ends as
// Failed rather than still Running.
TEST_F(RouteSolver, StopsAtTheFirstStepThatCannotHoldAndSaysWhich) {
  struct Case {
    const char* name;
    std::vector<content::RouteStep> steps;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"wait", {content::wait_for("prize", 1)}, "wait for prize: still inactive after 1 s"},
      {"gone", {content::wait_gone("goal", 1)}, "wait for goal to go: still active after 1 s"},
      {"locked",
       {content::tap("panel/locked", "", 2)},
       "tap panel/locked: not tappable within 2 s (ui/panel/locked is not interactable)"},
      {"missing button",
       {content::tap("panel/nothing", "", 1)},
       "tap panel/nothing: not tappable within 1 s (no object named panel/nothing)"},
      {"walk", {content::walk_to("nowhere")}, "walk to nowhere: no object named nowhere"},
      {"push", {content::push("ball", "nowhere")}, "push ball to nowhere: no object named nowhere"},
      {"walk into", {content::walk_into("nowhere")}, "walk into nowhere: no object named nowhere"},
  };
  // The cases share one scene without a rebuild, so time spent in earlier ones counts towards the
  // panel's delay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(play({c.steps, true, {}}, 10, why), PlayTask::State::Failed);
    EXPECT_EQ(why, c.why);
  }
}

TEST_F(RouteSolver, ATapOrAWaitTimesOutWhileTheGameIsFrozen) {
  // A panel that stands still at time scale 0 (a success panel's last moment, a pause) must not
  // hold the solver for good: its time-outs run on the frame clock, not the game's.
  world.set_time_scale(0);
  struct Case {
    const char* name;
    content::RouteStep step;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"wait", content::wait_for("prize", 1), "wait for prize: still inactive after 1 s"},
      {"tap", content::tap("panel/go", "", 1),
       "tap panel/go: not tappable within 1 s (ui/panel/go is not active in the scene)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(play({{c.step}, true, {}}, 3, why), PlayTask::State::Failed);
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(world.time().time, 0.0) << "the game's clock stood still throughout";
}

TEST_F(RouteSolver, WalkingIntoAOneShotVolumeIsDoneWhenItGoesWithThePlayer) {
  std::string why;
  // A plain walk there fails: the character is out of play before it arrives.
  EXPECT_EQ(play({{content::walk_to("tree")}, true, {}}, 30, why), PlayTask::State::Failed);
  EXPECT_EQ(why, "walk to tree: no player character in the scene");

  // The first walk used up both the volume and the player, so the scene is built again.
  SetUp();
  // The wait_gone step passes because an inactive object counts as gone; the player was switched
  // off, not destroyed.
  ASSERT_EQ(play({{content::walk_into("tree"), content::wait_gone("me")}, true, {}}, 30, why),
            PlayTask::State::Done)
      << why;
  EXPECT_EQ(world.find("tree"), nullptr);
  EXPECT_EQ(player.stick(), glm::vec2(0.0f));
  // A volume that is already switched off needs no walk at all.
  SetUp();
  world.find("tree")->set_active(false);
  // SetUp has just replaced the walker, so this counts the new one's trail. The margin of 2 below
  // leaves room for the task to start and finish, but not for a walk of 6 m.
  const auto before = walker->trail.size();
  ASSERT_EQ(play({{content::walk_into("tree")}, true, {}}, 5, why), PlayTask::State::Done);
  EXPECT_LE(walker->trail.size(), before + 2);
}

// The lost panel shows before the first step starts. The short trail proves that the route ended
// in its first frames and did not finish the walk before looking.
TEST_F(RouteSolver, ALostLevelEndsTheRouteAtOnce) {
  lost_panel->set_active(true);
  std::string why;
  EXPECT_EQ(play({{content::walk_to("goal")}, true, {"lostPanel"}}, 5, why),
            PlayTask::State::Failed);
  EXPECT_EQ(why, "the level is lost (lostPanel shows)");
  EXPECT_TRUE(walker->trail.size() < 5);
}

TEST_F(RouteSolver, ClosesAnAdvertisementThatCoversTheGameAndPlaysOn) {
  ads.covering = true;
  std::string why;
  ASSERT_EQ(play({{content::walk_to("goal")}, true, {}}, 30, why), PlayTask::State::Done) << why;
  // Exactly one close: the flag drops with the first call, so the route must look again before
  // closing rather than repeat itself.
  EXPECT_EQ(ads.closed, 1);
}

// The ball has to travel from (2, 4) to (-2, 14) on the ground. As it only moves away from the
// player, the player must get round to the side facing away from the net before walking on.
TEST_F(RouteSolver, WalksABallIntoItsGoalFromBehind) {
  std::string why;
  ASSERT_EQ(play({{content::push("ball", "net")}, true, {}}, 120, why), PlayTask::State::Done)
      << why;
  const glm::vec3 ball = football->object().position();
  EXPECT_LT(glm::length(glm::vec2(ball.x + 2, ball.z - 14)), 1.0f);
  EXPECT_EQ(player.stick(), glm::vec2(0.0f));
}

// The stuck limit of 5 s lies well inside the 30 s run, so the failure comes from the lack of
// progress. The distance in the reason is that from ball to net: 4 m across and 10 m along give
// sqrt(116), about 10.8.
TEST_F(RouteSolver, ABallThatDoesNotMoveIsStuck) {
  football->pinned = true;
  app::RouteLimits limits;
  limits.push_stuck_seconds = 5;
  auto task = app::play_route(player, {{content::push("ball", "net")}, true, {}}, limits);
  std::string why;
  ASSERT_EQ(testing_support::run_task(world, *task, 30, why), PlayTask::State::Failed);
  EXPECT_EQ(why, "push ball to net: it comes no closer (10.8 m to go)");
}

// The third argument of push names an object whose showing ends the step. The ball is pinned, so
// its arrival can't be what finishes it.
TEST_F(RouteSolver, APushIsDoneOnceWhatItWaitsForShowsWhereverTheBallIs) {
  football->pinned = true;
  auto task = app::play_route(player, {{content::push("ball", "net", "prize")}, true, {}});
  std::string why;
  // The same task is run on by the second call below, not started again. Two seconds without
  // progress must still leave it Running under the default limits.
  EXPECT_EQ(testing_support::run_task(world, *task, 2, why), PlayTask::State::Running);
  prize->set_active(true);
  ASSERT_EQ(testing_support::run_task(world, *task, 1, why), PlayTask::State::Done) << why;
  EXPECT_EQ(player.stick(), glm::vec2(0.0f));
}

// Routes come from the content; only those that play their level to the end count as solvable,
// and `solve` plays the one of the level the game shows.
TEST_F(RouteSolver, TheAutoplayerPlaysTheRouteOfTheCurrentLevel) {
  auto& routes = world.service<content::LevelRoutes>();
  routes.set(3, {{content::walk_to("goal")}, true, {}});
  // The false flag marks a route that doesn't finish its level, so level 5 is left out of the
  // solvable ones.
  routes.set(5, {{content::walk_to("goal")}, false, {}});
  EXPECT_EQ(player.solvable_levels(), std::vector<int>{3});
  std::string why;
  // Asking for a level by number gives no task at all when there is no route, while solve() below
  // still returns one that fails when run.
  EXPECT_EQ(player.solve_level(4, why), nullptr);
  EXPECT_EQ(why, "no route for this level");

  int current = 4;
  // The provider holds current by reference, so assigning 3 to it later changes the level the game
  // reports.
  world.service<platform::Automation>().provide_state(
      platform::Automation::kLevelState, [&current] {
        return platform::StateFields{{"CurrentLevel", current}};
      });
  auto none = player.solve(why);
  EXPECT_EQ(testing_support::run_task(world, *none, 1, why), PlayTask::State::Failed);
  EXPECT_EQ(why, "no route for this level");
  current = 3;
  auto task = player.solve(why);
  ASSERT_EQ(testing_support::run_task(world, *task, 30, why), PlayTask::State::Done) << why;
  EXPECT_TRUE(prize->active_self());
}

}  // namespace
