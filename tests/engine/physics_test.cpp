/*
 * Runs small physics scenes through the world's frames and checks trigger events, casts, bodies,
 * layers, hinges and the debug view. Helpers of the Physics fixture build zones, balls and a
 * floor, and TriggerLog components write enter and exit lines into one shared journal that the
 * tests compare in exact order. Time passes in frames of 1/60 s while physics steps are 0.02 s, so
 * a frame may hold no step; tests therefore run a few frames before they look at events. Casts are
 * also made without a step in between, to show that they see transform writes at once.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/collider.h"
#include "engine/hinge_joint.h"
#include "engine/object.h"
#include "engine/physics_world.h"
#include "engine/rigid_body.h"
#include "support/world_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::HingeJoint;
using engine::JointLimits;
using engine::Object;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::Scene;
using engine::SphereCollider;

// Writes trigger calls as "<object>:enter:<far object>" into the shared journal; `on_enter` runs
// after the line is written.
class TriggerLog : public engine::Component {
 public:
  // Holds a pointer to the fixture's journal, so lines from both sides of a pair end up in one
  // list and their order can be compared.
  explicit TriggerLog(std::vector<std::string>& journal) : journal_(&journal) {}
  std::function<void(Collider&)> on_enter;

 protected:
  void on_trigger_enter(Collider& other) override {
    journal_->push_back(object().name() + ":enter:" + other.object().name());
    // A handler may destroy or disable either side; since the line is already written, the journal
    // shows the call that did it.
    if (on_enter) on_enter(other);
  }
  void on_trigger_exit(Collider& other) override {
    journal_->push_back(object().name() + ":exit:" + other.object().name());
  }

 private:
  std::vector<std::string>* journal_;
};

class Physics : public testing_support::WorldFixture {
 protected:
  PhysicsWorld& physics() { return world.service<PhysicsWorld>(); }

  // A box trigger with no body of its own. The size is the full extent: {2, 1, 2} reaches 1 m from
  // the centre along x and z and 0.5 m along y.
  Object& zone(Scene& s, const std::string& name, glm::vec3 pos, glm::vec3 size) {
    Object& o = s.create_object(name);
    o.set_position(pos);
    o.add_component<BoxCollider>(size).set_trigger(true);
    o.add_component<TriggerLog>(journal);
    return o;
  }
  // A ball with a body; gravity off unless asked.
  Object& ball(Scene& s, const std::string& name, glm::vec3 pos, bool gravity = false,
               float radius = 0.25f) {
    Object& o = s.create_object(name);
    o.set_position(pos);
    o.add_component<SphereCollider>(radius);
    // Gravity is off by default, so a ball stays where a test puts it and moves only by what the
    // test does.
    o.add_component<RigidBody>().set_use_gravity(gravity);
    o.add_component<TriggerLog>(journal);
    return o;
  }
  Object& floor(Scene& s, float top = 0) {
    Object& o = s.create_object("floor");
    // The box is 1 m high, so its centre lies half a metre below the wanted top face.
    o.set_position({0, top - 0.5f, 0});
    o.add_component<BoxCollider>(glm::vec3(40, 1, 40));
    return o;
  }
  // Dereferences the lookup directly: the object must have a RigidBody on itself, not on a parent.
  static RigidBody& body(Object& o) { return *o.get_component<RigidBody>(); }
};

// The zone's side is told first, then the ball's, for the enter and again for the exit.
const std::vector<std::string> kThroughZone = {"zone:enter:ball", "ball:enter:zone",
                                               "zone:exit:ball", "ball:exit:zone"};

// ---------------------------------------------------------------------------------------------
// Enter and exit

struct ArrivalCase {
  // Becomes the last part of the generated test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  glm::vec3 start;
  bool gravity;
  bool kinematic;
  // Runs the world (`frames(n)`) until the ball has been through the zone at the origin.
  std::function<void(const std::function<void(int)>& frames, Object& ball)> drive;
};

class Arrival : public Physics, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(Arrival, GivesOneEnterAndOneExitOnBothSides) {
  const ArrivalCase& c = GetParam();
  Object* b = nullptr;
  build([&](Scene& s) {
    zone(s, "zone", {0, 0, 0}, {2, 1, 2});
    b = &ball(s, "ball", c.start, c.gravity);
    body(*b).set_kinematic(c.kinematic);
  });
  // frames() belongs to the fixture, so it is handed to the case's function as a callable; the
  // cases are built outside any fixture.
  c.drive([this](int n) { frames(n); }, *b);
  EXPECT_EQ(journal, kThroughZone);
  // Besides the events, the world must have dropped its record of the pair.
  EXPECT_EQ(physics().overlap_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Arrival,
    testing::Values(
        ArrivalCase{
            "falls_through", {0, 4, 0}, true, false, [](auto& frames, Object&) { frames(120); }},
        ArrivalCase{"slides_through",
                    {-4, 0, 0},
                    false,
                    false,
                    [](auto& frames, Object& b) {
                      // 150 frames are 2.5 s, so at 4 m/s the ball covers 10 m, from x = -4 to 6,
                      // well past the zone's far edge at x = 1.
                      b.get_component<RigidBody>()->set_velocity({4, 0, 0});
                      frames(150);
                    }},
        ArrivalCase{"teleported_in_and_out",
                    {-4, 0, 0},
                    false,
                    false,
                    [](auto& frames, Object& b) {
                      // Three frames are 0.05 s and hold at least two steps. Without a step
                      // between the two position writes the ball would never be seen inside the
                      // zone.
                      frames(3);
                      b.set_position({0.5f, 0, 0});
                      frames(3);
                      b.set_position({0, 5, 0});
                      frames(3);
                    }},
        ArrivalCase{"kinematic_carried_by_its_transform",
                    {-4, 0, 0},
                    false,
                    true,
                    [](auto& frames, Object& b) {
                      // 120 moves of 0.07 m add up to 8.4 m, from x = -4 to 4.4. The ball is
                      // inside for many steps on the way, so one enter and one exit also shows
                      // that staying raises nothing.
                      for (int i = 0; i < 120; ++i) {
                        b.set_position(b.position() + glm::vec3(0.07f, 0, 0));
                        frames(1);
                      }
                    }},
        ArrivalCase{"kinematic_swept_by_move_position",
                    {-4, 0, 0},
                    false,
                    true,
                    [](auto& frames, Object& b) {
                      // The target is counted from the current position. 120 frames hold about 100
                      // steps, so even with one move a step the ball goes about 7 m, to x = 3,
                      // beyond the zone's edge at 1.
                      for (int i = 0; i < 120; ++i) {
                        b.get_component<RigidBody>()->move_position(b.position() +
                                                                    glm::vec3(0.07f, 0, 0));
                        frames(1);
                      }
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A body that goes from one zone straight into another within one step leaves the first before
// it enters the second, on both sides of each pair.
TEST_F(Physics, ABodyMovingFromZoneToZoneInOneStepExitsBeforeItEnters) {
  Object* b = nullptr;
  build([&](Scene& s) {
    zone(s, "first", {0, 0, 0}, {2, 1, 2});
    zone(s, "second", {6, 0, 0}, {2, 1, 2});
    b = &ball(s, "ball", {0, 0, 0});
  });
  frames(3);
  // The ball was made inside the first zone, and starting inside counts as entering.
  ASSERT_THAT(journal, ElementsAre("first:enter:ball", "ball:enter:first"));
  journal.clear();
  // One write carries the ball across the gap between the zones, so the exit and the enter fall
  // into the same step and only their order is in question.
  b->set_position({6, 0, 0});
  frames(3);
  EXPECT_THAT(journal, ElementsAre("first:exit:ball", "ball:exit:first", "second:enter:ball",
                                   "ball:enter:second"));
}

TEST_F(Physics, EnterWaitsForTheShapesToTouchNotTheirBoxes) {
  // The ball passes the zone's corner: its box reaches the zone 0.2 m before the sphere does.
  Object* b = nullptr;
  // Empty until the handler runs, so a missing enter is told apart from an enter at some z.
  std::optional<float> z_at_enter;
  build([&](Scene& s) {
    zone(s, "zone", {0, 0, 0}, {2, 2, 2}).get_component<TriggerLog>()->on_enter =
        [&](Collider& other) { z_at_enter = other.object().position().z; };
    // At x = 1.4 the centre is 0.4 m to the side of the zone's edge at x = 1. With a radius of 0.5
    // the sphere can touch only the corner there, not the front face.
    b = &ball(s, "ball", {1.4f, 0, -3}, false, 0.5f);
  });
  body(*b).set_velocity({0, 0, 1});
  // At 1 m/s the ball gets from z = -3 to about -0.8, which is past the touching point but still
  // beside the zone.
  run_for(2.2);
  ASSERT_TRUE(z_at_enter.has_value());
  // Sphere and corner meet at z = -1 - sqrt(0.5² - 0.4²) = -1.3; a step is 0.02 m, and the
  // trigger box's edges are rounded by a few millimetres.
  EXPECT_GE(*z_at_enter, -1.3f - 1e-4f);
  // The overlap is noticed by steps that are 0.02 m apart, so the enter may come up to one step
  // late; the last 0.001 is slack.
  EXPECT_LT(*z_at_enter, -1.3f + 0.021f);
  EXPECT_EQ(journal.size(), 2u);  // still inside: no exit yet
}

// Each case picks what rides on the cart and what it meets; the journal order then depends on
// which side is the trigger.
struct ChildCase {
  const char* name;
  bool child_is_trigger;
  bool meets_a_ball;  // else a static zone
  std::vector<std::string> expected;
};

class ChildCollider : public Physics, public testing::WithParamInterface<ChildCase> {};

TEST_P(ChildCollider, ReachesTheObjectOfItsBody) {
  Object* cart = nullptr;
  build([&](Scene& s) {
    if (GetParam().meets_a_ball)
      ball(s, "ball", {0, 0, 0});
    else
      zone(s, "zone", {0, 0, 0}, {2, 1, 2});
    // The cart has the body and a log but no collider; its child has the collider and a log but no
    // body. Both logs must hear of one contact, the collider's object before the body's.
    cart = &s.create_object("cart");
    cart->set_position({-4, 0, 0});
    cart->add_component<RigidBody>().set_use_gravity(false);
    cart->add_component<TriggerLog>(journal);
    Object& bumper = cart->create_child("bumper");
    bumper.set_local_position({0.5f, 0, 0});
    bumper.add_component<SphereCollider>(0.25f).set_trigger(GetParam().child_is_trigger);
    bumper.add_component<TriggerLog>(journal);
  });
  // The child finds the body on its parent, which is the link that lets the cart hear the events.
  EXPECT_EQ(cart->child(0)->get_component<Collider>()->attached_rigidbody(), &body(*cart));
  // In 2.5 s the cart goes from x = -4 to 6 and the bumper, 0.5 m ahead, to 6.5, so the contact
  // begins and ends within the run.
  body(*cart).set_velocity({4, 0, 0});
  run_for(2.5);
  EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ChildCollider,
    testing::Values(ChildCase{"solid_child_in_a_zone",
                              false,
                              false,
                              {"zone:enter:bumper", "bumper:enter:zone", "cart:enter:zone",
                               "zone:exit:bumper", "bumper:exit:zone", "cart:exit:zone"}},
                    ChildCase{"trigger_child_in_a_zone",
                              true,
                              false,
                              {"zone:enter:bumper", "bumper:enter:zone", "cart:enter:zone",
                               "zone:exit:bumper", "bumper:exit:zone", "cart:exit:zone"}},
                    // The riding trigger is the sensing side now: its body's object hears it first.
                    ChildCase{"trigger_child_sweeps_over_a_ball",
                              true,
                              true,
                              {"bumper:enter:ball", "cart:enter:ball", "ball:enter:bumper",
                               "bumper:exit:ball", "cart:exit:ball", "ball:exit:bumper"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, CollidersWithoutABodyNeverRaiseEvents) {
  Object* crate = nullptr;
  Object* sled = nullptr;
  build([&](Scene& s) {
    zone(s, "zone", {0, 0, 0}, {2, 1, 2});
    Object& inside = s.create_object("inside");  // standing in the zone from the start
    inside.add_component<BoxCollider>(glm::vec3(0.5f));
    inside.add_component<TriggerLog>(journal);
    crate = &s.create_object("crate");
    // At z = 0.6 the crate spans 0.35 to 0.85. Once moved to x = 0 it lies in the zone, which
    // reaches z = 1, without touching the other box, which ends at 0.25.
    crate->set_position({5, 0, 0.6f});
    crate->add_component<BoxCollider>(glm::vec3(0.5f));
    crate->add_component<TriggerLog>(journal);
    // A trigger riding on a body, sliding over a static wall: neither side is a trigger facing a
    // body, so nothing either.
    Object& wall = s.create_object("wall");
    wall.set_position({0, 0, 10});
    wall.add_component<BoxCollider>(glm::vec3(1, 1, 1));
    wall.add_component<TriggerLog>(journal);
    sled = &s.create_object("sled");
    sled->set_position({-4, 0, 10});
    // The kinds are swapped here: the moving side with the body is the trigger, and the wall it
    // crosses is a plain static collider.
    sled->add_component<SphereCollider>(0.4f).set_trigger(true);
    sled->add_component<RigidBody>().set_use_gravity(false);
    sled->add_component<TriggerLog>(journal);
  });
  body(*sled).set_velocity({4, 0, 0});
  frames(10);
  crate->set_position({0, 0, 0.6f});  // a static collider moved into the zone
  // Together with the 10 frames before it, the sled travels about 8.7 m at 4 m/s, from x = -4 to
  // about 4.7, across the wall at x = 0.
  run_for(2.0);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(physics().overlap_count(), 0u);

  // The same zone does see a body: the silence above is not a dead zone.
  crate->add_component<RigidBody>().set_use_gravity(false);
  // The crate does not move; gaining a body is enough to turn the overlap it already stands in
  // into an enter.
  frames(2);
  EXPECT_THAT(journal, ElementsAre("zone:enter:crate", "crate:enter:zone"));
}

// The same function switches off and on again, told apart by its last argument, so both halves of
// the test act on the same thing.
struct SwitchOffCase {
  const char* name;
  std::function<void(Object& zone, Object& ball, bool on)> set;
};

class SwitchOff : public Physics, public testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOff, EndsTheOverlapSilentlyAndSwitchingOnEntersAfresh) {
  Object* z = nullptr;
  Object* b = nullptr;
  build([&](Scene& s) {
    z = &zone(s, "zone", {0, 0, 0}, {2, 1, 2});
    b = &ball(s, "ball", {0, 0, 0});
  });
  frames(3);
  // Asserted before the switch: without an overlap under way, the silence checked next would prove
  // nothing.
  ASSERT_THAT(journal, ElementsAre("zone:enter:ball", "ball:enter:zone"));
  journal.clear();
  GetParam().set(*z, *b, false);
  frames(5);
  EXPECT_THAT(journal, IsEmpty());
  // The pair itself must be forgotten, not just kept quiet; otherwise switching on again would
  // find it still overlapping and give no new enter.
  EXPECT_EQ(physics().overlap_count(), 0u);
  GetParam().set(*z, *b, true);
  frames(3);
  // Neither object has moved, so the enter comes from the switch alone.
  EXPECT_THAT(journal, ElementsAre("zone:enter:ball", "ball:enter:zone"));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SwitchOff,
    testing::Values(
        SwitchOffCase{
            "ball_collider_disabled",
            [](Object&, Object& b, bool on) { b.get_component<Collider>()->set_enabled(on); }},
        SwitchOffCase{
            "zone_collider_disabled",
            [](Object& z, Object&, bool on) { z.get_component<Collider>()->set_enabled(on); }},
        // The ball's object goes: its log sleeps too, so only the trigger could have told.
        SwitchOffCase{"ball_object_deactivated",
                      [](Object&, Object& b, bool on) { b.set_active(on); }},
        SwitchOffCase{"zone_object_deactivated",
                      [](Object& z, Object&, bool on) { z.set_active(on); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, ColliderEnabledLaterEntersWhenItIsSwitchedOn) {
  Object* b = nullptr;
  build([&](Scene& s) {
    zone(s, "zone", {0, 0, 0}, {2, 1, 2});
    b = &ball(s, "ball", {0, 0, 0});
    // Disabled while the scene is built, so the ball lies in the zone from the start without an
    // overlap ever having begun.
    b->get_component<Collider>()->set_enabled(false);
  });
  frames(5);
  EXPECT_THAT(journal, IsEmpty());
  b->get_component<Collider>()->set_enabled(true);
  frames(2);
  EXPECT_THAT(journal, ElementsAre("zone:enter:ball", "ball:enter:zone"));
}

// The act runs once before time passes and only installs a handler; what it does happens later,
// inside the trigger call.
struct DestroyCase {
  const char* name;
  std::function<void(engine::World&, Object& zone, Object& ball)> act;
  std::vector<std::string> expected;
};

class DestroyInside : public Physics, public testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyInside, GivesNoExitAndNoCrash) {
  Object* z = nullptr;
  Object* b = nullptr;
  build([&](Scene& s) {
    z = &zone(s, "zone", {0, 0, 0}, {2, 1, 2});
    // The zone's top is at y = 0.5 and the radius is 0.25, so this ball touches at about y = 0.75,
    // steps after the other ball has entered.
    b = &ball(s, "ball", {0, 3, 0}, true);
    // A second ball inside from the start, clear of the first one's fall.
    ball(s, "other", {0.7f, 0, 0.7f});
  });
  GetParam().act(world, *z, *b);
  run_for(1.5);
  // After "zone:enter:ball" nothing follows. The handler took one side out of play, so the ball's
  // half of the same enter is dropped, and so is any exit, including that of the other ball when
  // the zone itself goes.
  EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, DestroyInside,
    testing::Values(DestroyCase{"zone_handler_destroys_the_ball",
                                [](engine::World& w, Object& z, Object&) {
                                  z.get_component<TriggerLog>()->on_enter = [&w](Collider& other) {
                                    // The name check lets the other ball's earlier enter pass, so
                                    // the handler acts only on the falling ball. The destroy is
                                    // called from within a physics step.
                                    if (other.object().name() == "ball") w.destroy(other.object());
                                  };
                                },
                                {"zone:enter:other", "other:enter:zone", "zone:enter:ball"}},
                    DestroyCase{"zone_handler_disables_the_balls_collider",
                                [](engine::World&, Object& z, Object&) {
                                  z.get_component<TriggerLog>()->on_enter = [](Collider& other) {
                                    // Disables only the collider: the ball's object and its log
                                    // stay active, yet the ball is not told of the enter.
                                    if (other.object().name() == "ball") other.set_enabled(false);
                                  };
                                },
                                {"zone:enter:other", "other:enter:zone", "zone:enter:ball"}},
                    DestroyCase{"zone_handler_destroys_the_zone",
                                [](engine::World& w, Object& z, Object&) {
                                  z.get_component<TriggerLog>()->on_enter = [&w,
                                                                             &z](Collider& other) {
                                    // The zone destroys itself while its own handler is running,
                                    // so its objects must stay valid until the call has returned.
                                    if (other.object().name() == "ball") w.destroy(z);
                                  };
                                },
                                {"zone:enter:other", "other:enter:zone", "zone:enter:ball"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, DestroyingABodyOrAZoneThatIsInsideGivesNoExit) {
  Object* b = nullptr;
  Object* z2 = nullptr;
  build([&](Scene& s) {
    zone(s, "zone", {0, 0, 0}, {2, 1, 2});
    b = &ball(s, "ball", {0, 0, 0});
    z2 = &zone(s, "zone2", {10, 0, 0}, {2, 1, 2});
    ball(s, "cube", {10, 0, 0});
  });
  frames(2);
  // Two pairs with two sides each give four enter lines.
  ASSERT_EQ(journal.size(), 4u);
  journal.clear();
  world.destroy(*b);   // a body leaves a zone that stays
  world.destroy(*z2);  // a zone leaves a body that stays
  frames(5);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(physics().overlap_count(), 0u);
}

// Services that count their physics steps: one made after the physics world, one made by a
// trigger handler in the middle of a step.
template <int N>
class CountingService : public engine::Service {
 public:
  // N is not used in the class; it makes Bystander and LateService two types, and the world looks
  // services up by type.
  explicit CountingService(engine::World& w) : Service(w) {}
  int steps = 0;
  void on_physics_step(double) override { ++steps; }
};
using Bystander = CountingService<0>;
using LateService = CountingService<1>;

TEST_F(Physics, AHandlerMayMakeAServiceOnFirstUse) {
  build([&](Scene& s) {
    // The handler runs during the physics step, while the world is going through its services;
    // making a new one there must not disturb that walk.
    zone(s, "zone", {0, 0, 0}, {2, 1, 2}).get_component<TriggerLog>()->on_enter =
        [this](Collider&) { world.service<LateService>(); };
    ball(s, "ball", {0, 0, 0});
  });
  world.service<Bystander>();  // the list goes on after the physics world
  frames(3);
  // Equal counts mean that the bystander missed no step and got none twice, even in the step in
  // which the list of services grew.
  EXPECT_EQ(world.find_service<Bystander>()->steps, static_cast<int>(physics().step_count()));
  ASSERT_NE(world.find_service<LateService>(), nullptr);
  // It joined from the step after the one that made it.
  EXPECT_EQ(world.find_service<LateService>()->steps + 1, static_cast<int>(physics().step_count()));
}

// ---------------------------------------------------------------------------------------------
// Casts

struct CastCase {
  const char* name;
  float radius;  // 0: a ray
  glm::vec3 origin;
  glm::vec3 direction;
  float max_distance;
  std::uint32_t mask;
  bool hit_triggers;
  const char* expected;  // name of the object hit, or "" for a miss
  glm::vec3 point;
  float distance;
};

class Casts : public Physics, public testing::WithParamInterface<CastCase> {};

TEST_P(Casts, ReportPointNormalDistanceAndCollider) {
  build([&](Scene& s) {
    Object& wall = s.create_object("wall");
    wall.set_layer(3);
    wall.set_position({0, 1, 5});
    // The point and distance of the wall cases come from this face: a ray from z = 0 travels 4.5 m
    // to it.
    wall.add_component<BoxCollider>(glm::vec3(4, 2, 1));  // front face at z = 4.5
    Object& z = zone(s, "zone", {0, 1, 2}, {2, 2, 1});    // z 1.5 .. 2.5, in front of the wall
    z.set_layer(3);
    Object& big = s.create_object("scaled");
    big.set_position({10, 1, 5});
    big.set_local_scale(glm::vec3(2));
    big.add_component<BoxCollider>(glm::vec3(1));  // 2 m after scaling: face at z = 4
    Object& cart = s.create_object("cart");
    cart.set_position({-10, 1, 5});
    cart.add_component<RigidBody>().set_use_gravity(false);
    cart.add_component<BoxCollider>(glm::vec3(1));
    Object& arm = cart.create_child("arm");
    arm.set_local_position({0, 0, -1});
    arm.add_component<BoxCollider>(glm::vec3(1));  // face at z = 3.5
    // The body's own box stays on another layer. A mask for layer 5 alone finds the arm at z =
    // 3.5, and one for layer 0 alone passes it and hits the cart at z = 4.5, so masks are matched
    // per collider, not per body.
    arm.set_layer(5);
    // A character on a layer of its own, and a post in front of it: casts start inside it.
    Object& post = s.create_object("post");
    post.set_position({20, 1, 5});
    post.add_component<BoxCollider>(glm::vec3(1));  // face at z = 4.5
    Object& walker = s.create_object("walker");
    // Its layer can be masked out, so a sphere that starts inside the capsule goes on to the post.
    walker.set_layer(7);
    walker.set_position({20, 1, 0});
    walker.add_component<RigidBody>().set_use_gravity(false);
    walker.add_component<CapsuleCollider>();
  });
  const CastCase& c = GetParam();
  // A positive radius selects the sphere cast, which is given no trigger flag here; hit_triggers
  // counts for rays only.
  const std::optional<engine::RaycastHit> hit =
      c.radius > 0
          ? physics().spherecast(c.origin, c.radius, c.direction, c.max_distance, c.mask)
          : physics().raycast(c.origin, c.direction, c.max_distance, c.mask, c.hit_triggers);
  if (std::string(c.expected).empty()) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  ASSERT_NE(hit->collider, nullptr);
  EXPECT_EQ(hit->collider->object().name(), c.expected);
  // For a sphere this is the way its centre travels: with radius 0.5 the wall at z = 4.5 is
  // reached after 4.0 m, while the reported point still lies on the wall.
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  EXPECT_NEAR(glm::length(hit->point - c.point), 0.0f, 2e-3f);
  // Every expected hit is on a face turned towards -z, because the casts of all cases run along
  // +z.
  EXPECT_NEAR(glm::length(hit->normal - glm::vec3(0, 0, -1)), 0.0f, 1e-3f);
}

constexpr std::uint32_t kAll = engine::kAllLayers;
// Leaves out both the wall and the zone, the only colliders on the line x = 0, so a cast there
// must miss even when triggers are allowed.
constexpr std::uint32_t kNot3 = ~engine::layer_bit(3);

// Range cases stop just short: 4.4 m for a ray that needs 4.5, and 3.9 m for a sphere that needs
// 4.0. The case with direction {0, 0, 3} expects 4.5 and not 1.5, so distances are in metres and
// not in multiples of the direction.
INSTANTIATE_TEST_SUITE_P(
    Physics, Casts,
    testing::Values(
        CastCase{"ray_skips_the_trigger_and_hits_the_wall",
                 0,
                 {0, 1, 0},
                 {0, 0, 1},
                 10,
                 kAll,
                 false,
                 "wall",
                 {0, 1, 4.5f},
                 4.5f},
        CastCase{"ray_direction_need_not_be_unit",
                 0,
                 {0, 1, 0},
                 {0, 0, 3},
                 10,
                 kAll,
                 false,
                 "wall",
                 {0, 1, 4.5f},
                 4.5f},
        CastCase{"ray_hits_the_trigger_when_asked",
                 0,
                 {0, 1, 0},
                 {0, 0, 1},
                 10,
                 kAll,
                 true,
                 "zone",
                 {0, 1, 1.5f},
                 1.5f},
        CastCase{"ray_misses_by_mask", 0, {0, 1, 0}, {0, 0, 1}, 10, kNot3, true, "", {}, 0},
        CastCase{"ray_misses_by_range", 0, {0, 1, 0}, {0, 0, 1}, 4.4f, kAll, false, "", {}, 0},
        CastCase{"ray_sees_the_object_scale",
                 0,
                 {10, 1, 0},
                 {0, 0, 1},
                 10,
                 kAll,
                 false,
                 "scaled",
                 {10, 1, 4},
                 4},
        CastCase{"ray_names_the_child_collider_of_a_body",
                 0,
                 {-10, 1, 0},
                 {0, 0, 1},
                 10,
                 kAll,
                 false,
                 "arm",
                 {-10, 1, 3.5f},
                 3.5f},
        CastCase{"ray_finds_a_body_by_its_child_layer",
                 0,
                 {-10, 1, 0},
                 {0, 0, 1},
                 10,
                 engine::layer_bit(5),
                 false,
                 "arm",
                 {-10, 1, 3.5f},
                 3.5f},
        CastCase{"ray_passes_a_body_child_on_another_layer",
                 0,
                 {-10, 1, 0},
                 {0, 0, 1},
                 10,
                 engine::layer_bit(0),
                 false,
                 "cart",
                 {-10, 1, 4.5f},
                 4.5f},
        CastCase{"sphere_from_inside_a_body_on_another_layer",
                 0.5f,
                 {20, 1, 0},
                 {0, 0, 1},
                 10,
                 ~engine::layer_bit(7),
                 false,
                 "post",
                 {20, 1, 4.5f},
                 4.0f},
        CastCase{"sphere_stops_one_radius_short",
                 0.5f,
                 {0, 1, 0},
                 {0, 0, 1},
                 10,
                 kAll,
                 false,
                 "wall",
                 {0, 1, 4.5f},
                 4.0f},
        CastCase{"sphere_misses_by_mask", 0.5f, {0, 1, 0}, {0, 0, 1}, 10, kNot3, false, "", {}, 0},
        CastCase{
            "sphere_misses_by_range", 0.5f, {0, 1, 0}, {0, 0, 1}, 3.9f, kAll, false, "", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, OverlapSphereFindsEachColliderOnce) {
  build([&](Scene& s) {
    zone(s, "zone", {0, 0, 0}, {2, 1, 2});
    ball(s, "ball", {0.5f, 0, 0});
    Object& far = s.create_object("far");
    far.set_position({9, 0, 0});
    far.add_component<BoxCollider>();
  });
  std::vector<std::string> names;
  for (Collider* c : physics().overlap_sphere({0, 0, 0}, 1.0f)) names.push_back(c->object().name());
  // Without the last argument triggers are left out, so only the ball is found although the zone
  // surrounds the query's centre.
  EXPECT_THAT(names, ElementsAre("ball"));
  names.clear();
  for (Collider* c : physics().overlap_sphere({0, 0, 0}, 1.0f, engine::kAllLayers, true))
    names.push_back(c->object().name());
  // The order of the colliders is left open here. A name listed twice would fail the match, which
  // checks the "once".
  EXPECT_THAT(names, testing::UnorderedElementsAre("ball", "zone"));
}

TEST_F(Physics, BadQueriesFindNothingAndSayWhy) {
  build([&](Scene& s) { floor(s); });
  // Taken after the build, so only lines written by the bad queries are counted.
  const std::size_t before = world.log().size();
  EXPECT_FALSE(physics().raycast({0, 5, 0}, {0, 0, 0}, 10).has_value());
  EXPECT_FALSE(physics().raycast({0, NAN, 0}, {0, -1, 0}, 10).has_value());
  EXPECT_FALSE(physics().spherecast({0, 5, 0}, -1, {0, -1, 0}, 10).has_value());
  // Three bad queries give two lines: both raycasts share one, although their faults differ, and
  // the sphere cast adds its own.
  EXPECT_EQ(world.log().size(), before + 2);  // once per kind of query
  // A good query still works, an endless one too.
  EXPECT_TRUE(physics().raycast({0, 5, 0}, {0, -1, 0}, INFINITY).has_value());
}

// ---------------------------------------------------------------------------------------------
// Bodies

TEST_F(Physics, FreezingEveryAxisStopsAFallingBodyDead) {
  Object* b = nullptr;
  build([&](Scene& s) { b = &ball(s, "ball", {0, 10, 0}, true); });
  run_for(0.5);
  // Makes sure the ball is really falling fast; otherwise the stop below would show nothing.
  ASSERT_LT(body(*b).velocity().y, -3.0f);
  body(*b).set_constraints(RigidBody::FreezeAll);
  // Read after the freeze and compared exactly later: a frozen body may not drift even by
  // rounding.
  const glm::vec3 held = b->position();
  EXPECT_EQ(body(*b).velocity(), glm::vec3(0));
  run_for(1.0);
  EXPECT_EQ(b->position(), held);
  EXPECT_EQ(body(*b).velocity(), glm::vec3(0));
}

// More bodies touching at once than the contact pools hold: the rest take memory of their own
// and rest on the floor all the same.
TEST_F(Physics, MoreContactsThanThePoolsHoldStillCollide) {
  std::vector<Object*> balls;
  build([&](Scene& s) {
    floor(s);
    for (int x = 0; x < 20; ++x)
      for (int z = 0; z < 20; ++z)
        balls.push_back(&ball(s, "ball", {x - 9.5f, 0.4f, z - 9.5f}, true));
  });
  run_for(1.0);
  int not_resting = 0;
  float lowest = 1.0f;
  for (Object* b : balls) {
    // A ball that got no contact would have fallen far below the floor within the second, so 0.05
    // m of play is enough to tell it apart.
    if (std::abs(b->position().y - 0.25f) > 0.05f) ++not_resting;
    lowest = std::min(lowest, b->position().y);
  }
  EXPECT_EQ(not_resting, 0) << "the lowest ball's centre is at y = " << lowest;
}

struct UprightCase {
  const char* name;
  std::uint32_t constraints;
  bool stays_upright;
};

class Upright : public Physics, public testing::WithParamInterface<UprightCase> {};

// The same shot is fired at both posts; the free one has to tip, which shows that the blow is
// strong enough for the frozen one to mean something.
TEST_P(Upright, FrozenTiltAxesKeepAPushedPostUpright) {
  Object* post = nullptr;
  Object* shot = nullptr;
  build([&](Scene& s) {
    floor(s);
    post = &s.create_object("post");
    post->set_position({0, 1, 0});
    // 2 m high with its centre at y = 1, so it stands exactly on the floor.
    post->add_component<BoxCollider>(glm::vec3(0.4f, 2, 0.4f));
    post->add_component<RigidBody>().set_constraints(GetParam().constraints);
    // Aimed at y = 1.8, near the top, to tip the post, and 0.1 m off its middle, which also turns
    // it about the vertical axis that both cases leave free.
    shot = &ball(s, "shot", {0.1f, 1.8f, -3}, false, 0.2f);
    body(*shot).set_mass(5);
  });
  frames(10);
  body(*shot).set_velocity({0, 0, 6});
  float least_upright = 1;
  // The tilt is sampled after every frame and the worst one kept, so a post that leans and swings
  // back is still caught.
  for (int i = 0; i < 90; ++i) {
    frames(1);
    // The y of the up vector is the cosine of the tilt: above 0.9999 means less than about 0.8
    // degrees, below 0.9 more than about 25. Turning about the vertical does not change it.
    least_upright = std::min(least_upright, post->up().y);
  }
  EXPECT_GT(post->position().z, 0.1f);  // it was hit and pushed
  if (GetParam().stays_upright)
    EXPECT_GT(least_upright, 0.9999f);
  else
    EXPECT_LT(least_upright, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Upright,
    testing::Values(UprightCase{"tilt_frozen",
                                RigidBody::FreezeRotationX | RigidBody::FreezeRotationZ, true},
                    UprightCase{"free", RigidBody::FreezeNone, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, WritingTheTransformTeleportsTheBody) {
  Object* b = nullptr;
  build([&](Scene& s) {
    floor(s);
    b = &ball(s, "ball", {0, 0.25f, 0});
  });
  body(*b).set_velocity({2, 0, 0});
  frames(5);
  // Written while the body is moving: the new place must win over the simulated one, and the
  // velocity must survive.
  b->set_position({20, 3, 0});
  // Queries see it at once, before any step.
  const auto down = physics().raycast({20, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->collider->object().name(), "ball");
  // The top of the ball is its centre at y = 3 plus the radius of 0.25.
  EXPECT_NEAR(down->point.y, 3.25f, 1e-3f);
  // The ray ends at y = 0.1, above the floor, so it could hit only a ball left behind at the old
  // place, about x = 0.16.
  EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, -1, 0}, 9.9f).has_value());
  // The body goes on from there with its velocity.
  run_for(0.5);
  // 2 m/s for 0.5 s adds 1 m to x = 20. The height stays at 3 because this ball has no gravity.
  EXPECT_NEAR(b->position().x, 21.0f, 0.05f);
  EXPECT_NEAR(b->position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(body(*b).velocity().x, 2.0f, 1e-4f);
}

TEST_F(Physics, WritingTheTransformOfAParentTeleportsTheBodyBelow) {
  Object* b = nullptr;
  build([&](Scene& s) {
    Object& holder = s.create_object("holder");
    b = &holder.create_child("ball");
    b->add_component<SphereCollider>(0.25f);
    b->add_component<RigidBody>().set_use_gravity(false);
  });
  frames(3);
  // Only the parent is written; the body's own local position stays as it is, so the change has to
  // be noticed through the hierarchy.
  b->parent()->set_position({0, 0, 7});
  EXPECT_TRUE(physics().raycast({0, 10, 7}, {0, -1, 0}, 20).has_value());
  frames(3);
  // Checked after steps as well: the simulation must go on from the new place and not write the
  // old one back.
  EXPECT_NEAR(glm::length(b->position() - glm::vec3(0, 0, 7)), 0.0f, 1e-4f);
}

// Physics looks again only at colliders that something may have moved: whatever the path of the
// move (a parent without colliders, a new layer, a new parent, a move on a body, a collider
// switched off meanwhile), casts see it at once and after steps.
TEST_F(Physics, EveryKindOfMoveReachesTheColliders) {
  Object *holder = nullptr, *post = nullptr, *b = nullptr, *flag = nullptr, *other = nullptr;
  build([&](Scene& s) {
    holder = &s.create_object("holder");
    post = &holder->create_child("post");
    post->add_component<BoxCollider>(glm::vec3(1, 1, 1));
    b = &ball(s, "ball", {5, 0, 0});
    flag = &b->create_child("flag");
    flag->add_component<BoxCollider>(glm::vec3(0.2f)).set_trigger(true);
    other = &ball(s, "other", {-5, 0, 0});
  });
  frames(2);
  struct Probe {
    glm::vec3 at;      // a ray goes straight down from 10 m above it
    const char* want;  // nullptr: nothing there
    std::uint32_t mask = engine::kAllLayers;
  };
  struct Case {
    const char* what;
    std::function<void()> write;
    std::vector<Probe> probes;
  };
  // The cases build on one another: each starts where the one before left the objects, so their
  // order matters.
  const Case cases[] = {
      {"a parent without colliders moved",
       [&] {
         holder->set_position({0, 0, 3});
       },
       {{{0, 0, 3}, "post"}, {{0, 0, 0}, nullptr}}},
      {"the post on another layer",
       [&] { post->set_layer(7); },
       {{{0, 0, 3}, nullptr, engine::layer_bit(0)}, {{0, 0, 3}, "post", engine::layer_bit(7)}}},
      {"the post under the ball, then the ball moved by a write",
       [&] {
         // The flag keeps the world place, so the post at (0, 0, 3) gets the local position (-5,
         // 0, 3) under the ball at (5, 0, 0). Moving the ball to (5, 0, -4) then carries it to (0,
         // 0, -1).
         post->set_parent(b, true);
         b->set_position({5, 0, -4});
       },
       {{{0, 0, -1}, "post"}, {{0, 0, 3}, nullptr}}},
      {"the post moved on the ball",
       [&] {
         // Now the local position alone changes: the ball at (5, 0, -4) plus (0, 0, 2) puts the
         // post at (5, 0, -2).
         post->set_local_position({0, 0, 2});
       },
       {{{5, 0, -2}, "post"}, {{0, 0, -1}, nullptr}}},
      {"the trigger on the ball switched off, then the post moved on the ball",
       [&] {
         // Switching one of the body's colliders off in the same go must not hide the move of
         // another.
         flag->get_component<Collider>()->set_enabled(false);
         post->set_local_position({0, 0, 3});
       },
       {{{5, 0, -1}, "post"}, {{0, 0, -1}, nullptr}}},
      {"the trigger back on, the other ball moved",
       [&] {
         flag->get_component<Collider>()->set_enabled(true);
         // A different body moves here, and the second probe checks that the post stays at (5, 0,
         // -1) meanwhile.
         other->set_position({-5, 0, 6});
       },
       {{{-5, 0, 6}, "other"}, {{5, 0, -1}, "post"}}},
      {"the post back at the top, then the ball moved",
       [&] {
         // Parted from the ball with its world place kept, so the ball's move to x = 20 must leave
         // the post behind.
         post->set_parent(nullptr, true);
         b->set_position({20, 0, 0});
       },
       {{{5, 0, -1}, "post"}, {{20, 0, 0}, "ball"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    // The first pass probes straight after the write and the second after three frames, so a step
    // that put old places back would show.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "at once" : "after steps");
      for (const Probe& p : c.probes) {
        const auto hit = physics().raycast(p.at + glm::vec3(0, 10, 0), {0, -1, 0}, 20, p.mask);
        if (!p.want) {
          // The message is built only when the expectation fails, which is when hit holds a value,
          // so reading its collider is allowed there.
          EXPECT_FALSE(hit.has_value()) << hit->collider->object().name();
        } else {
          ASSERT_TRUE(hit.has_value()) << p.want;
          EXPECT_EQ(hit->collider->object().name(), p.want);
        }
      }
      frames(3);
    }
  }
}

TEST_F(Physics, NoStepRunsAtTimeScaleZero) {
  Object* b = nullptr;
  build([&](Scene& s) { b = &ball(s, "ball", {0, 10, 0}, true); });
  run_for(0.3);
  // Count, place and speed are all taken after the ball has begun to fall, so that any step at
  // scale zero would change at least one of them.
  const std::uint64_t steps = physics().step_count();
  const glm::vec3 at = b->position();
  const glm::vec3 v = body(*b).velocity();
  world.set_time_scale(0);
  // Frames still run for a second; only the scaled time that feeds the steps stands still.
  run_for(1.0);
  EXPECT_EQ(physics().step_count(), steps);
  EXPECT_EQ(b->position(), at);
  EXPECT_EQ(body(*b).velocity(), v);
  world.set_time_scale(1);
  run_for(0.1);
  // The fall goes on once time runs again, so the pause did not put the body to rest for good.
  EXPECT_LT(b->position().y, at.y);
}

TEST_F(Physics, EachStepIsOneStepOfTheFixedLength) {
  Object* b = nullptr;
  build([&](Scene& s) { b = &ball(s, "ball", {0, 10, 0}); });
  body(*b).set_velocity({1, 0, 0});
  run_for(1.0);  // 60 frames of 1/60 s: 50 steps of 0.02 s
  EXPECT_EQ(physics().step_count(), 50u);
  // 50 steps of 0.02 s at 1 m/s make 1 m; a step of the frame's length instead would give about
  // 0.83 m.
  EXPECT_NEAR(b->position().x, 1.0f, 1e-4f);
}

TEST_F(Physics, RestsOnTheFloorAndFallsFreelyOnlyWhereTheLayersAllowIt) {
  Object* b = nullptr;
  build([&](Scene& s) {
    floor(s).set_layer(4);
    b = &ball(s, "ball", {0, 1, 0}, true);
    b->set_layer(3);
  });
  run_for(1.5);
  // Resting height is the radius above the floor's top at y = 0, with a little play for the
  // contact.
  EXPECT_NEAR(b->position().y, 0.25f, 0.03f);
  // Set as (4, 3) and read back as (3, 4): a pair of layers has one setting, whichever way round
  // it is named.
  physics().set_layer_collision(4, 3, false);
  EXPECT_FALSE(physics().layer_collision(3, 4));
  run_for(1.0);
  // The ball was lying still when the pair was switched off, so the change must also set a resting
  // body moving again.
  EXPECT_LT(b->position().y, -1.0f);
}

TEST_F(Physics, TriggersFollowTheLayerMatrix) {
  build([&](Scene& s) {
    zone(s, "zone", {0, 0, 0}, {2, 1, 2}).set_layer(5);
    ball(s, "ball", {0, 3, 0}, true).set_layer(3);
  });
  // Switched off before any frame has run. The ball still falls through the zone, but the pair of
  // layers 3 and 5 raises no event.
  physics().set_layer_collision(3, 5, false);
  run_for(1.5);
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(Physics, ShapeChangesAtRunTimeAreHonoured) {
  Object* z = nullptr;
  build([&](Scene& s) {
    // A 1 m box reaches x = 0.5, short of the ball, whose near side is at 2 - 0.25 = 1.75.
    z = &zone(s, "zone", {0, 0, 0}, {1, 1, 1});
    ball(s, "ball", {2, 0, 0});
  });
  frames(5);
  EXPECT_THAT(journal, IsEmpty());
  auto& box = *z->get_component<BoxCollider>();
  // The new half size of 2.5 m goes past the ball's near side, so an enter must come although
  // neither object moved.
  box.set_size({5, 1, 1});  // now reaches the ball
  frames(2);
  EXPECT_THAT(journal, ElementsAre("zone:enter:ball", "ball:enter:zone"));
  // Shifts only the collider relative to its object, which is enough to end the overlap and give
  // the exit on both sides.
  box.set_center({0, 10, 0});  // and now it is somewhere else
  frames(2);
  EXPECT_THAT(journal, ElementsAre("zone:enter:ball", "ball:enter:zone", "zone:exit:ball",
                                   "ball:exit:zone"));
  const auto hit = physics().raycast({0, 20, 0}, {0, -1, 0}, 20, engine::kAllLayers, true);
  ASSERT_TRUE(hit.has_value());
  // The box is 1 m high and centred at y = 10, so a ray from above meets its top at 10.5. The zone
  // is a trigger, hence the true flag in the query.
  EXPECT_NEAR(hit->point.y, 10.5f, 1e-3f);
}

TEST_F(Physics, BadValuesAreLoggedAndKept) {
  Object* b = nullptr;
  build([&](Scene& s) { b = &ball(s, "ball", {0, 0, 0}); });
  const std::size_t before = world.log().size();
  body(*b).set_mass(-2);
  body(*b).set_velocity({NAN, 0, 0});
  b->get_component<SphereCollider>()->set_radius(-1);
  // Three refused values, one line each. Every setter keeps what was there before, as the checks
  // below show.
  EXPECT_EQ(world.log().size(), before + 3);
  EXPECT_EQ(body(*b).mass(), 1.0f);
  EXPECT_EQ(body(*b).velocity(), glm::vec3(0));
  EXPECT_EQ(b->get_component<SphereCollider>()->radius(), 0.25f);
}

// ---------------------------------------------------------------------------------------------
// Hinges

TEST_F(Physics, RewrittenHingeLimitsChangeTheSwing) {
  Object* flap = nullptr;
  build([&](Scene& s) {
    // A 2 m board hinged at its left end about z: gravity swings its free end down, which is a
    // negative angle about +z.
    flap = &s.create_object("flap");
    // The board's centre is at (1, 5, 0) and the anchor 1 m to its left, so the hinge sits at (0,
    // 5, 0) in the world.
    flap->set_position({1, 5, 0});
    flap->add_component<BoxCollider>(glm::vec3(2, 0.2f, 0.2f));
    flap->add_component<RigidBody>();
    auto& hinge = flap->add_component<HingeJoint>();
    hinge.set_anchor({-1, 0, 0});
    hinge.set_axis({0, 0, 1});
    hinge.set_use_limits(true);
    // The values are min, max, bounciness, least bounce speed and contact distance, with the
    // angles in degrees.
    hinge.set_limits({-10, 40, 0, 0, 0});
  });
  auto& hinge = *flap->get_component<HingeJoint>();
  // Steps frame by frame and keeps the smallest angle seen; 1.5 s are 90 frames. The start value
  // of 1000 lies above any angle the hinge may reach here.
  const auto lowest_over = [&](double seconds) {
    float lowest = 1000;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      frames(1);
      lowest = std::min(lowest, hinge.angle());
    }
    return lowest;
  };
  // Gravity drives the angle negative until the lower limit stops it. The minimum over time also
  // takes in a small overshoot at the stop, hence the 1.5 degrees of play.
  EXPECT_NEAR(lowest_over(1.5), -10.0f, 1.5f);
  // The hinge holds the anchor in place.
  EXPECT_NEAR(glm::length(flap->transform_point({-1, 0, 0}) - glm::vec3(0, 5, 0)), 0, 0.01f);

  const JointLimits wider{-40, 10, 0.25f, 3, 0.5f};
  // Changed while the board is pressing on the old limit, so the new one has to take effect on a
  // joint in use and let the board swing on.
  hinge.set_limits(wider);
  const JointLimits read = hinge.limits();
  EXPECT_EQ(read.min, -40);
  EXPECT_EQ(read.max, 10);
  EXPECT_EQ(read.bounciness, 0.25f);
  EXPECT_EQ(read.bounce_min_velocity, 3);
  EXPECT_EQ(read.contact_distance, 0.5f);
  // The board now falls past -10 down to the new limit, which shows that the limits work and are
  // not merely stored.
  EXPECT_NEAR(lowest_over(2.0), -40.0f, 1.5f);

  // Limits of 0 and 0 lock it: it is swung back to 0 and held there.
  hinge.set_limits({0, 0, 0, 0, 0});
  run_for(1.0);
  // The board hung near -40 before, so the joint has to lift it against gravity to reach 0.
  EXPECT_NEAR(hinge.angle(), 0.0f, 0.1f);

  // Min above max is refused; the lock stays.
  hinge.set_limits({10, -10, 0, 0, 0});
  // Still 0 and 0 from the call before: a refused pair changes neither end.
  EXPECT_EQ(hinge.limits().min, 0);
  EXPECT_EQ(hinge.limits().max, 0);
}

TEST_F(Physics, HingeBetweenTwoBodiesKeepsThemTogether) {
  Object* door = nullptr;
  Object* frame_obj = nullptr;
  build([&](Scene& s) {
    frame_obj = &s.create_object("frame");
    frame_obj->set_position({0, 1, 0});
    frame_obj->add_component<BoxCollider>(glm::vec3(0.2f, 2, 0.2f));
    // Kinematic, so the door's pull cannot move the frame and the hinge point stays put.
    frame_obj->add_component<RigidBody>().set_kinematic(true);
    door = &s.create_object("door");
    door->set_position({0.6f, 1, 0});
    door->add_component<BoxCollider>(glm::vec3(1, 2, 0.1f));
    door->add_component<RigidBody>().set_use_gravity(false);
    auto& hinge = door->add_component<HingeJoint>();
    hinge.set_connected_body(frame_obj->get_component<RigidBody>());
    // Half the door's width to the left of its centre: 0.6 - 0.5 = 0.1 in world x, which is the
    // side face of the 0.2 m wide frame.
    hinge.set_anchor({-0.5f, 0, 0});
    hinge.set_axis({0, 1, 0});
    hinge.set_use_limits(true);
    hinge.set_limits({-30, 30, 0, 0, 0});
  });
  // 3 rad/s would turn the door about 172 degrees in the second that follows, so it is bound to
  // meet the limit of 30.
  body(*door).set_angular_velocity({0, 3, 0});
  run_for(1.0);
  auto& hinge = *door->get_component<HingeJoint>();
  // The sign is dropped, so resting at either end of the range counts.
  EXPECT_NEAR(std::abs(hinge.angle()), 30.0f, 1.0f);
  EXPECT_NEAR(glm::length(door->transform_point({-0.5f, 0, 0}) - glm::vec3(0.1f, 1, 0)), 0, 0.02f);
}

TEST_F(Physics, HingeWithoutABodySaysSoOnce) {
  build([&](Scene& s) { s.create_object("lonely").add_component<HingeJoint>(); });
  frames(3);
  EXPECT_TRUE(
      world.log().contains("HingeJoint on lonely needs an enabled RigidBody on its object"));
  // Counted after the message has come; three more frames must add nothing, so the complaint is
  // not repeated each step.
  const std::size_t lines = world.log().size();
  frames(3);
  EXPECT_EQ(world.log().size(), lines);
}

// ---------------------------------------------------------------------------------------------
// Debug view

TEST_F(Physics, DebugViewListsTriggerVolumesWithTheirBoxes) {
  build([&](Scene& s) {
    // Its edges follow from centre and half size: x from 1 - 1 = 0, z up to 3 + 3 = 6.
    zone(s, "zone", {1, 2, 3}, {2, 4, 6});
    ball(s, "ball", {1, 2, 3});
    floor(s, -5);
  });
  frames(2);
  const auto views = physics().trigger_volumes();
  // The ball and the floor are solid colliders, so only the zone is listed.
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].collider->object().name(), "zone");
  EXPECT_EQ(views[0].center, glm::vec3(1, 2, 3));
  // Half extents are half of the size given to the collider, {2, 4, 6}.
  EXPECT_EQ(views[0].half_extents, glm::vec3(1, 2, 3));
  // The bounding box gets looser checks than the centre and half extents, because its edges are
  // rounded by a few millimetres.
  EXPECT_NEAR(views[0].aabb_min.x, 0.0f, 0.05f);
  EXPECT_NEAR(views[0].aabb_max.z, 6.0f, 0.05f);
  // The ball placed at the zone's centre is the one overlap.
  EXPECT_EQ(views[0].overlaps, 1);
}

}  // namespace
