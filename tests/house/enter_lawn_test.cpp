// The crossing between the kitchen and the lawn: which volume leads where, the player carried to
// the arrival point at once, the areas swapped, and the black screen: opaque at the crossing,
// fading from 1 s to 3 s after it in real time, gone at 3 s in game time.

#include <string>

#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/rigid_body.h"
#include "engine/ui.h"
#include "house/bodies.h"
#include "house/enter_lawn.h"
#include "support/world_fixture.h"

namespace {

using engine::Object;

class Crossing : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    build([&](engine::Scene& s) {
      kitchen = &s.create_object("kitchen");
      lawn = &s.create_object("lawn");
      Object& canvas = s.create_object("Crossing");
      canvas.add_component<engine::Canvas>();
      Object& screen_object = canvas.create_child("blackScreen");
      screen = &screen_object.add_component<engine::Image>();
      screen->rect = {0, 0, 1, 1};
      screen->color = {0, 0, 0, 1};
      screen_object.set_active(false);
      // Each volume carries its player 10 m on along z.
      const struct {
        const char* name;
        float z;
      } volumes[] = {{"EnterLawn", 0}, {"EnterHouse", 20}, {"EnterGarage", 40}};
      for (const auto& v : volumes) {
        Object& o = s.create_object(v.name);
        o.set_position({0, 0, v.z});
        o.add_component<engine::BoxCollider>(glm::vec3(2.0f)).set_trigger(true);
        o.create_child("arrival").set_position({0, 0, v.z + 10});
        auto& e = o.add_component<EnterLawn>();
        e.blackScreen = screen;
        e.kitchen = kitchen;
        e.lawn = lawn;
      }
      player = &door_testing::ball(s, "Player", "Player", kAway);
      stranger = &door_testing::ball(s, "Ball", "ball", kAway);
    });
    frames(1);
  }
  // Into the volume at `z`; returns once the entry has been handled (or after a few frames).
  void walk_into(Object& b, float z) {
    b.set_position({0, 0, z});
    for (int i = 0; i < 3 && b.position().z == z; ++i) frames(1);
  }
  bool screen_up() const { return screen->object().active_self(); }
  float opacity() const { return screen->color.a; }

  static constexpr glm::vec3 kAway{10.0f, 0.0f, -10.0f};
  Object* kitchen = nullptr;
  Object* lawn = nullptr;
  Object* player = nullptr;
  Object* stranger = nullptr;
  engine::Image* screen = nullptr;
};

TEST_F(Crossing, EachWayCarriesThePlayerAndSwapsTheAreasBehindTheBlackScreen) {
  struct Case {
    const char* volume;
    float z;
    bool kitchen_on, lawn_on;
  };
  const Case cases[] = {{"EnterLawn", 0, false, true}, {"EnterHouse", 20, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    kitchen->set_active(!c.kitchen_on);
    lawn->set_active(!c.lawn_on);
    walk_into(*player, c.z);
    EXPECT_EQ(player->position(), glm::vec3(0, 0, c.z + 10));
    EXPECT_EQ(kitchen->active_self(), c.kitchen_on);
    EXPECT_EQ(lawn->active_self(), c.lawn_on);
    EXPECT_TRUE(screen_up());
    EXPECT_EQ(opacity(), 1.0f);
    run_for(0.95);
    EXPECT_EQ(opacity(), 1.0f) << "opaque for a second";
    run_for(1.0);  // about halfway through the fade
    EXPECT_NEAR(opacity(), 0.5f, 0.05f);
    run_for(0.95);
    EXPECT_TRUE(screen_up());
    run_for(0.1);
    EXPECT_FALSE(screen_up());
    player->set_position(kAway);
    frames(2);
  }
}

TEST_F(Crossing, AVolumeOfAnotherNameOrAnotherBodyChangesNothing) {
  walk_into(*player, 40);
  walk_into(*stranger, 0);
  EXPECT_EQ(player->position(), glm::vec3(0, 0, 40));
  EXPECT_EQ(stranger->position(), glm::vec3(0, 0, 0));
  EXPECT_TRUE(kitchen->active_self());
  EXPECT_TRUE(lawn->active_self());
  EXPECT_FALSE(screen_up());
}

TEST_F(Crossing, AStoppedClockHoldsTheScreenUpButNotAFadeThatHasBegun) {
  // Stopped before the fade: it stays black.
  walk_into(*player, 0);
  world.set_time_scale(0);
  run_for(10);
  EXPECT_TRUE(screen_up());
  EXPECT_EQ(opacity(), 1.0f);
  world.set_time_scale(1);
  // Stopped during the fade: the fade runs out, the screen stays.
  run_for(1.5);
  ASSERT_LT(opacity(), 1.0f);
  world.set_time_scale(0);
  run_for(1.6);
  EXPECT_EQ(opacity(), 0.0f);
  run_for(10);
  EXPECT_TRUE(screen_up());
  world.set_time_scale(1);
  run_for(1.6);
  EXPECT_FALSE(screen_up());
}

TEST_F(Crossing, CrossingBackDuringAFadeMakesTheScreenOpaqueAgain) {
  walk_into(*player, 0);  // out, to z 10
  run_for(1.5);
  ASSERT_LT(opacity(), 0.9f);
  walk_into(*player, 20);  // and straight back in
  EXPECT_EQ(opacity(), 1.0f);
  run_for(0.9);
  EXPECT_EQ(opacity(), 1.0f) << "the first crossing's fade is over";
}

}  // namespace
