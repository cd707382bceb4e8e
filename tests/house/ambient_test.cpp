// The house's small ambient behaviours, each in a small world: the walker who stops by her
// stopping point, the hinge whose limits open and close on a real joint, the three rotations and
// the panel reveal that stops the game and shows the rectangle advertisement.

#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/hinge_joint.h"
#include "engine/object.h"
#include "engine/rigid_body.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "house/friend_controller.h"
#include "house/image_rotator.h"
#include "house/mc_panel_on.h"
#include "house/rotate.h"
#include "house/rotate_around_object.h"
#include "house/sping_around.h"
#include "platform/ads/fake_ads.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "services/ads_manager.h"
#include "support/ad_network_fixture.h"
#include "support/world_fixture.h"

namespace {

using testing_support::WorldFixture;

bool has_line(engine::World& world, const std::string& line) {
  for (const auto& l : world.log().lines())
    if (l == line) return true;
  return false;
}

void expect_near(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// ---------------------------------------------------------------------------------------------
// FriendController

std::shared_ptr<const engine::ControllerDef> walk_controller() {
  return engine::ControllerBuilder("Walker")
      .bool_param("walk")
      .layer("Base")
      .state("Idle", 1.0, true)
      .state("Walk", 1.0, true)
      .transition("Idle", "Walk")
      .when_true("walk")
      .transition("Walk", "Idle")
      .when_false("walk")
      .build()
      .controller;
}

class Friend : public WorldFixture {
 protected:
  // A walker at `from` bound for a stopping point at `stop` (none when `with_stop` is false).
  FriendController& make(glm::vec3 from, glm::vec3 stop, bool with_stop = true) {
    build([&](engine::Scene& s) {
      engine::Object& point = s.create_object("m_StoppingPoint");
      point.set_position(stop);
      engine::Object& walker = s.create_object("Friend");
      walker.set_position(from);
      walker.add_component<engine::Animator>(walk_controller());
      auto& f = walker.add_component<FriendController>();
      if (with_stop) f.m_StoppingPoint = &point;
    });
    return *world.find("Friend")->get_component<FriendController>();
  }
  engine::Object& walker() { return *world.find("Friend"); }
  bool walk_on() { return walker().get_component<engine::Animator>()->get_bool("walk"); }
};

TEST_F(Friend, StartingWithinAUnitOfTheStopStopsOnTheFirstFrame) {
  FriendController& f = make({0, 0, 0}, {0.6f, 0, 0});
  frames(1);
  EXPECT_FALSE(walk_on());
  EXPECT_FALSE(f.walking);
  EXPECT_FALSE(f.enabled());
  EXPECT_NEAR(f.RMDist, 0.6f, 1e-5f);
  // She never set off: the animation stayed on its idle.
  frames(5);
  EXPECT_TRUE(walker().get_component<engine::Animator>()->is_in_state(0, "Idle"));
}

TEST_F(Friend, WalksUntilTheDistanceIsBelowOneThenSwitchesTheWalkOffForGood) {
  FriendController& f = make({0, 0, -5}, {0, 0, 0});
  frames(1);
  EXPECT_TRUE(walk_on());
  EXPECT_TRUE(f.walking);
  // Whatever carries her: here the test, 0.25 m a frame.
  int stopped_at = 0;
  for (int i = 1; i <= 30 && !stopped_at; ++i) {
    walker().set_position(walker().position() + glm::vec3(0, 0, 0.25f));
    frames(1);
    if (!f.walking) stopped_at = i;
  }
  // 1.0 m away is not below 1: the walk goes off at 0.75 m.
  EXPECT_EQ(stopped_at, 17);
  EXPECT_NEAR(f.RMDist, 0.75f, 1e-5f);
  EXPECT_FALSE(walk_on());
  EXPECT_FALSE(f.enabled());
  // It never moves her itself, and stays off even if she is carried away and back.
  const glm::vec3 here = walker().position();
  frames(10);
  expect_near(walker().position(), here);
  walker().set_position({0, 0, -3});
  frames(1);
  walker().set_position({0, 0, -0.5f});
  frames(1);
  EXPECT_FALSE(walk_on());
  EXPECT_NEAR(f.RMDist, 0.75f, 1e-5f);
}

TEST_F(Friend, BackFromBeingSwitchedOffOnHerWaySheWalksOnAndOnceArrivedSheStays) {
  FriendController& f = make({0, 0, -5}, {0, 0, 0});
  frames(1);
  engine::Object& her = walker();
  // Her room switched off and on again while she is on her way: her controller starts over.
  her.set_active(false);
  her.set_active(true);
  frames(1);
  EXPECT_TRUE(walk_on());
  EXPECT_TRUE(her.get_component<engine::Animator>()->is_in_state(0, "Walk"));
  her.set_position({0, 0, -0.5f});
  frames(1);
  ASSERT_FALSE(f.walking);
  her.set_active(false);
  her.set_active(true);
  frames(1);
  EXPECT_FALSE(walk_on());
}

TEST_F(Friend, TheStoppingPointIsTakenOnceWhenSheStarts) {
  FriendController& f = make({0, 0, 0}, {0, 0, 10});
  frames(1);
  // Moving the point onto her afterwards changes nothing.
  world.find("m_StoppingPoint")->set_position({0, 0, 0});
  frames(3);
  EXPECT_TRUE(f.walking);
  EXPECT_NEAR(f.RMDist, 10.0f, 1e-5f);
  walker().set_position({0, 0, 9.5f});
  frames(1);
  EXPECT_FALSE(f.walking);
}

TEST_F(Friend, WithoutAStoppingPointSheWalksOnAndItIsLogged) {
  FriendController& f = make({0, 0, 0}, {0, 0, 0}, false);
  frames(5);
  EXPECT_TRUE(walk_on());
  EXPECT_TRUE(f.walking);
  EXPECT_TRUE(f.enabled());
  EXPECT_TRUE(has_line(world, "FriendController on Friend has no stopping point"));
}

// ---------------------------------------------------------------------------------------------
// spingAround, on a real hinge

class Swing : public WorldFixture {
 protected:
  // A pendulum hanging 1 m below a hinge on the fixed world, its limits `min`..`max`.
  spingAround& make(float min, float max) {
    build([&](engine::Scene& s) {
      engine::Object& bob = s.create_object("Bob");
      bob.set_position({0, 1, 0});
      bob.add_component<engine::RigidBody>().set_mass(2);
      auto& hinge = bob.add_component<engine::HingeJoint>();
      hinge.set_anchor({0, 1, 0});
      hinge.set_axis({1, 0, 0});
      hinge.set_use_limits(true);
      engine::JointLimits l;
      l.min = min;
      l.max = max;
      l.bounciness = 0.3f;
      l.bounce_min_velocity = 2;
      l.contact_distance = 0.5f;
      hinge.set_limits(l);
      bob.add_component<spingAround>();
    });
    return *world.find("Bob")->get_component<spingAround>();
  }
  engine::HingeJoint& hinge() { return *world.find("Bob")->get_component<engine::HingeJoint>(); }
  // The hinge's upper limit each time it changes, over `seconds`; the lower one must mirror it.
  std::vector<float> steps(double seconds) {
    std::vector<float> seen;
    float last = hinge().limits().max;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      frames(1);
      const engine::JointLimits& l = hinge().limits();
      EXPECT_FLOAT_EQ(l.min, -l.max);
      if (l.max != last) seen.push_back(last = l.max);
    }
    return seen;
  }
};

TEST_F(Swing, FromSixTheLimitsWidenToFifteenNarrowToZeroAndWidenAgain) {
  make(-6, 6);
  EXPECT_THAT(steps(12.5), testing::ElementsAre(9, 12, 15, 12, 9, 6, 3, 0, 3, 6, 9, 12));
  // The rest of the limit record is carried along unchanged.
  EXPECT_FLOAT_EQ(hinge().limits().bounciness, 0.3f);
  EXPECT_FLOAT_EQ(hinge().limits().bounce_min_velocity, 2);
  EXPECT_FLOAT_EQ(hinge().limits().contact_distance, 0.5f);
}

TEST_F(Swing, FromZeroACycleIsTenStepsOfOneSecondAndAFrame) {
  spingAround& s = make(0, 0);
  std::vector<double> when;
  float last = 0;
  for (int i = 0; i < 61 * 10 + 5; ++i) {
    frames(1);
    if (hinge().limits().max != last) {
      last = hinge().limits().max;
      when.push_back(world.time().time);
    }
  }
  ASSERT_EQ(when.size(), 10u);
  for (std::size_t i = 0; i < when.size(); ++i)
    EXPECT_NEAR(when[i], static_cast<double>(i + 1) * 61 / 60, 1e-6) << i;
  // Back at 0, still narrowing; the next step turns it round.
  EXPECT_FLOAT_EQ(last, 0);
  EXPECT_FLOAT_EQ(s.maxfactor, 0);
  frames(61);
  EXPECT_FLOAT_EQ(hinge().limits().max, 3);
  EXPECT_FLOAT_EQ(s.maxfactor, 15);
}

TEST_F(Swing, TheHingeHoldsTheBodyWithinTheLimitsAsTheyMove) {
  make(-6, 6);
  engine::RigidBody& body = *world.find("Bob")->get_component<engine::RigidBody>();
  float widest = 0, limit = hinge().limits().max;
  int settled = 0;
  for (int i = 0; i < 60 * 8; ++i) {
    // Shoved hard forwards every frame: only the limits hold it, pressed to the lower one. A
    // narrowing pushes it back in over a few steps.
    body.add_impulse({0, 0, 0.5f});
    frames(1);
    if (hinge().limits().max != limit) {
      limit = hinge().limits().max;
      settled = 0;
    }
    const float a = hinge().angle();
    widest = std::max(widest, std::fabs(a));
    if (++settled > 15) {
      EXPECT_NEAR(std::fabs(a), limit, 1.0f) << "frame " << i;
    }
  }
  EXPECT_GT(widest, 14.0f);
}

TEST_F(Swing, NoStepsWhileTheGameStandsStill) {
  make(-6, 6);
  frames(1);
  world.set_time_scale(0);
  EXPECT_TRUE(steps(5).empty());
  world.set_time_scale(1);
  EXPECT_THAT(steps(1.1), testing::ElementsAre(9));
}

TEST_F(Swing, AStepCutOffByTheObjectGoingAwayStartsAfreshWhenItIsBack) {
  spingAround& s = make(-6, 6);
  engine::Object& bob = s.object();
  run_for(0.5);
  bob.set_active(false);
  run_for(2);
  EXPECT_FLOAT_EQ(s.limit.max, 6);
  bob.set_active(true);
  EXPECT_TRUE(s.go);
  EXPECT_THAT(steps(2.1), testing::ElementsAre(9, 12));
}

// ---------------------------------------------------------------------------------------------
// The rotations

class Rotations : public WorldFixture {
 protected:
  engine::Object& make(const char* name, const std::function<void(engine::Object&)>& fill) {
    build([&](engine::Scene& s) {
      engine::Object& centre = s.create_object("Centre");
      centre.set_position({1, 0, 1});
      fill(s.create_object(name));
    });
    return *world.find(name);
  }
};

TEST_F(Rotations, RotateTurnsAHundredDegreesASecondAboutTheVertical) {
  engine::Object& o = make("Spinner", [](engine::Object& o) {
    o.set_euler_angles({10, 20, 30});
    o.add_component<Rotate>();
  });
  run_for(1.0);
  expect_near(o.euler_angles(), {10, 120, 30}, 0.01f);
  // Scaled time: half speed at half scale, nothing while the game stands still.
  world.set_time_scale(0);
  run_for(1.0);
  expect_near(o.euler_angles(), {10, 120, 30}, 0.01f);
  world.set_time_scale(0.5);
  run_for(1.0);
  expect_near(o.euler_angles(), {10, 170, 30}, 0.01f);
}

TEST_F(Rotations, RotateAroundObjectTurnsByItsAnglePerFrameWhateverTheTime) {
  engine::Object& o = make("Orbiter", [](engine::Object& o) {
    o.set_position({3, 0, 1});
    auto& r = o.add_component<RotateAroundObject>();
    r.player = o.scene()->find("Centre");
    r.axis = {0, 2, 0};  // only its direction counts
    r.angle = 3;
  });
  frames(30);  // 90 degrees about +y: +x goes to -z
  expect_near(o.position(), {1, 0, -1});
  expect_near(o.forward(), {1, 0, 0});
  // Per frame: the same again with the game standing still, and with frames twice as long.
  world.set_time_scale(0);
  frames(30);
  expect_near(o.position(), {-1, 0, 1});
  world.set_time_scale(1);
  frames(30, 2 * kFrame);
  expect_near(o.position(), {1, 0, 3});
}

// The orbit is about the world position of the centre and a world axis, whatever the object
// hangs under: a moved, turned and scaled parent, or a grandparent as well.
TEST_F(Rotations, RotateAroundObjectOrbitsInTheWorldUnderAnyParent) {
  struct Case {
    const char* name;
    int depth;  // 0: a root object; 1: under a parent; 2: under a parent under another
    glm::vec3 scale;
  };
  const Case cases[] = {
      {"root", 0, glm::vec3(1.0f)},
      {"parent", 1, glm::vec3(1.0f)},
      {"scaled parent", 1, glm::vec3(2.0f)},
      {"grandparent", 2, glm::vec3(0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 start{3, 0.5f, 1};
    const glm::vec3 facing = glm::normalize(glm::vec3(1, 0, 1));
    engine::Object& o = make("Orbiter", [&](engine::Object& o) {
      engine::Object* under = nullptr;
      for (int i = 0; i < c.depth; ++i) {
        engine::Object& p =
            under ? under->create_child("Holder") : o.scene()->create_object("Holder");
        p.set_local_position({-2.0f + static_cast<float>(i), 1, 4});
        p.set_local_euler({10, 35.0f + 20.0f * static_cast<float>(i), -15});
        p.set_local_scale(c.scale);
        under = &p;
      }
      engine::Object& orbiter = under ? under->create_child("Orbiter") : o;
      orbiter.set_position(start);
      orbiter.set_rotation(glm::quatLookAt(-facing, glm::vec3(0, 1, 0)));
      auto& r = orbiter.add_component<RotateAroundObject>();
      r.player = o.scene()->find("Centre");
      r.axis = {0, 1, 0};
      r.angle = 3;
    });
    engine::Object& orbiter = c.depth ? *world.find("Holder")->find_descendant("Orbiter") : o;
    ASSERT_NEAR(glm::dot(orbiter.forward(), facing), 1.0f, 1e-4f);
    frames(30);  // 90 degrees about +y round (1, 0, 1): (2, 0.5, 0) from the centre goes to -z
    expect_near(orbiter.position(), {1, 0.5f, -1});
    expect_near(orbiter.forward(), glm::normalize(glm::vec3(1, 0, -1)));
    EXPECT_NEAR(orbiter.up().y, 1.0f, 1e-4f);
  }
}

TEST_F(Rotations, RotateAroundObjectWithoutACentreOrAnAxisStaysPut) {
  for (bool centre : {false, true}) {
    SCOPED_TRACE(centre);
    engine::Object& o = make("Orbiter", [centre](engine::Object& o) {
      o.set_position({3, 0, 1});
      auto& r = o.add_component<RotateAroundObject>();
      if (centre) r.player = o.scene()->find("Centre");
      r.axis = centre ? glm::vec3(0.0f) : glm::vec3(0, 1, 0);
      r.angle = 3;
    });
    frames(10);
    expect_near(o.position(), {3, 0, 1});
    expect_near(o.forward(), {0, 0, 1});
  }
}

TEST_F(Rotations, ImageRotatorReplacesTheSceneRotationAndTurnsAboutZInGameTime) {
  engine::Object& o = make("Shine", [](engine::Object& o) {
    o.set_euler_angles({0, 0, 77});
    o.add_component<ImageRotator>().MoveDirectionSpeed = 45;
  });
  frames(1);
  EXPECT_NEAR(o.euler_angles().z, 45.0f / 60, 1e-3f);
  run_for(2.0 - kFrame);
  EXPECT_NEAR(o.euler_angles().z, 90.0f, 1e-3f);
  world.set_time_scale(0);
  run_for(1.0);
  EXPECT_NEAR(o.euler_angles().z, 90.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Mc_Panel_On

class PanelReveal : public testing_support::AdNetworkFixture {
 protected:
  void SetUp() override { connect_ads(); }
  // The panel, built hidden, with its two parts; and (when asked) the surviving ad manager.
  void make(bool with_ads = true) {
    if (with_ads) start_ad_manager();
    build([this](engine::Scene& s) {
      engine::Object& panel = s.create_object("success");
      panel_ = &panel;
      auto& reveal = panel.add_component<Mc_Panel_On>();
      engine::Object& stars = panel.create_child("StarsOff");
      engine::Object& coins = panel.create_child("MC_On");
      coins.set_active(false);
      reveal.StarsOff = &stars;
      reveal.MC_On = &coins;
      panel.set_active(false);
    });
    ads.calls.clear();
  }
  engine::Object& panel() { return *panel_; }
  bool active(const char* path) { return world.find(path)->active_in_hierarchy(); }

 private:
  engine::Object* panel_ = nullptr;
};

TEST_F(PanelReveal, FreezesTheGameAndShowsTheRectangle1Point9SecondsAfterThePanelFirstShows) {
  make();
  run_for(3);  // the panel waits in the scene first: its time counts from its start
  panel().set_active(true);
  run_for(1.85);
  EXPECT_EQ(world.time_scale(), 1.0);
  EXPECT_TRUE(active("success/StarsOff"));
  EXPECT_FALSE(active("success/MC_On"));
  EXPECT_FALSE(ads.mrec_shown());
  run_for(0.1);
  EXPECT_EQ(world.time_scale(), 0.0);
  EXPECT_FALSE(active("success/StarsOff"));
  EXPECT_TRUE(active("success/MC_On"));
  EXPECT_THAT(ads.calls, testing::ElementsAre("show_mrec ENTER_MREC_AD_UNIT_ID_HERE"));
  EXPECT_TRUE(has_line(world, "ShowNative"));
}

TEST_F(PanelReveal, OnlyTheFirstShowingCountsAndTheDelayIsInGameTime) {
  make();
  // Opened while the game stands still (a pause): the delay waits for time to run.
  world.set_time_scale(0);
  panel().set_active(true);
  run_for(5);
  EXPECT_TRUE(active("success/StarsOff"));
  world.set_time_scale(1);
  run_for(1.95);
  EXPECT_EQ(world.time_scale(), 0.0);
  // Closed and opened again later: no second reveal.
  world.set_time_scale(1);
  world.find("success/StarsOff")->set_active(true);
  panel().set_active(false);
  panel().set_active(true);
  run_for(3);
  EXPECT_EQ(world.time_scale(), 1.0);
  EXPECT_TRUE(active("success/StarsOff"));
  EXPECT_THAT(ads.calls, testing::ElementsAre("show_mrec ENTER_MREC_AD_UNIT_ID_HERE"));
}

TEST_F(PanelReveal, WithoutTheAdManagerOrOfflineTheGameStillStops) {
  for (bool with_ads : {false, true}) {
    SCOPED_TRACE(with_ads);
    network.set_override(platform::Reachability::NotReachable);
    make(with_ads);
    world.set_time_scale(1);
    panel().set_active(true);
    run_for(2);
    EXPECT_EQ(world.time_scale(), 0.0);
    EXPECT_TRUE(active("success/MC_On"));
    EXPECT_TRUE(ads.calls.empty());
  }
}

}  // namespace
