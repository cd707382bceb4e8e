// The check volume where an area can be left without a door: SwitchOffRoom switches the area off
// 6 s later, the player walking in cancels that and switches an area that is off back on.

#include <string>

#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/rigid_body.h"
#include "house/bodies.h"
#include "house/outter_double_check.h"
#include "support/world_fixture.h"

namespace {

using engine::Object;

class OutterCheck : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    build([&](engine::Scene& s) {
      yard = &s.create_object("Yard");
      yard->create_child("Flowers");
      Object& gate = s.create_object("Gate");
      gate.add_component<engine::BoxCollider>(glm::vec3(2.0f)).set_trigger(true);
      check = &gate.add_component<OutterDoubleCheck>();
      check->RoomItems = yard;
      player = &door_testing::ball(s, "Player", "Player", kAway);
      stranger = &door_testing::ball(s, "Ball", "ball", kAway);
    });
    frames(1);
  }
  // Into the gate and out again.
  void pass(Object& b) {
    b.set_position(glm::vec3(0.0f));
    frames(2);
    b.set_position(kAway);
    frames(2);
  }

  static constexpr glm::vec3 kAway{10.0f, 0.0f, 0.0f};
  Object* yard = nullptr;
  Object* player = nullptr;
  Object* stranger = nullptr;
  OutterDoubleCheck* check = nullptr;
};

TEST_F(OutterCheck, SwitchOffRoomTakesTheAreaAway6sLater) {
  // By its name, as a scene event calls it.
  ASSERT_TRUE(check->call_method("SwitchOffRoom"));
  run_for(5.9);
  EXPECT_TRUE(yard->active_self());
  run_for(0.2);
  EXPECT_FALSE(yard->active_self());
}

TEST_F(OutterCheck, ThePlayerWalkingInCancelsTheSwitchOffAndBringsTheAreaBack) {
  check->SwitchOffRoom();
  run_for(3);
  pass(*player);
  run_for(10);
  EXPECT_TRUE(yard->active_self());

  yard->set_active(false);
  pass(*stranger);
  EXPECT_FALSE(yard->active_self());
  pass(*player);
  EXPECT_TRUE(yard->active_self());
}

TEST_F(OutterCheck, AStrangerCancelsNothing) {
  check->SwitchOffRoom();
  run_for(3);
  pass(*stranger);
  run_for(3.1);
  EXPECT_FALSE(yard->active_self());
}

}  // namespace
