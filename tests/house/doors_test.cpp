// The doors: what a door volume finds when the scene starts, opening from either side, the
// 2 s nudge and the shut 5 s after the entry, the room switched behind the player, several shut
// routines on one door, and that a rule never takes away the room the player stands in.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "house/door_fixture.h"

namespace {

using door_testing::DoorFixture;
using door_testing::DoorKind;
using engine::Object;

class Doors : public DoorFixture {};

const DoorKind kKinds[] = {DoorKind::ToTheOutside, DoorKind::BetweenRooms};

const char* name_of(DoorKind k) {
  return k == DoorKind::ToTheOutside ? "door to the outside" : "door between rooms";
}

TEST_F(Doors, EachVolumeFindsItsControllerItsBoxAndTheOtherVolumeWhenTheSceneStarts) {
  build_house(DoorKind::ToTheOutside);
  auto& out = *outside->get_component<DoorOpenOutside>();
  auto& in = *inside->get_component<DoorOpenInside>();
  EXPECT_EQ(out.m_Animator.get(), &animator());
  EXPECT_EQ(in.m_Animator.get(), &animator());
  EXPECT_EQ(out.boxcollider.get(), &box(*outside));  // a box volume's own
  EXPECT_EQ(in.boxcollider.get(), &box(*inside));
  EXPECT_EQ(out.insideObject.get(), inside);
  EXPECT_EQ(in.outsideObject.get(), outside);

  // A volume of another shape takes the first box above it: a solid leaf on the root, which an
  // entry from that side opens so the player can pass.
  build([&](engine::Scene& s) {
    Object& root = s.create_object("Door");
    root.add_component<engine::BoxCollider>(glm::vec3(1.4f, 2.0f, 0.1f));
    Object& ball_volume = root.create_child("In");
    ball_volume.set_position(kInside);
    ball_volume.add_component<engine::SphereCollider>(1.0f).set_trigger(true);
    ball_volume.add_component<InnerDoorOpenInside>();
    root.create_child("Outside").add_component<engine::BoxCollider>().set_trigger(true);
    player = &door_testing::ball(s, "Player", "Player", kAway);
  });
  frames(1);
  Object* root = world.find("Door");
  auto* in2 = world.find("Door/In")->get_component<InnerDoorOpenInside>();
  EXPECT_EQ(in2->boxcollider.get(), root->get_component<engine::BoxCollider>());
  EXPECT_EQ(in2->m_Animator.get(), nullptr);
  EXPECT_EQ(in2->outsideObject.get(), world.find("Door/Outside"));
  put(*player, kInside);
  EXPECT_FALSE(root->get_component<engine::BoxCollider>()->enabled());
  run_for(5.2);
  EXPECT_TRUE(root->get_component<engine::BoxCollider>()->enabled());
}

TEST_F(Doors, AnyOtherBodyAtTheOutsideOnlyNamesTheDoor) {
  for (DoorKind kind : kKinds) {
    SCOPED_TRACE(name_of(kind));
    build_house(kind);
    room_->set_active(false);
    const std::size_t lines = world.log().size();
    put(*stranger, kOutside);
    EXPECT_EQ(world.log().since(lines), std::vector<std::string>{"Parent = Door"});
    EXPECT_FALSE(param("openDoor"));
    EXPECT_TRUE(inside->active_self());
    EXPECT_TRUE(box(*outside).enabled());
    EXPECT_FALSE(room_->active_self());
    // The inside volume says nothing for a stranger.
    put(*stranger, kInside);
    EXPECT_EQ(world.log().size(), lines + 1);
    EXPECT_FALSE(param("inside"));
    EXPECT_TRUE(outside->active_self());
  }
}

TEST_F(Doors, OpeningFromTheOutsideNudgesThePlayerAt2sAndShutsAt5s) {
  for (DoorKind kind : kKinds) {
    SCOPED_TRACE(name_of(kind));
    build_house(kind);
    room_->set_active(false);
    put(*player, kOutside);
    EXPECT_TRUE(param("openDoor"));
    EXPECT_FALSE(inside->active_self());
    EXPECT_FALSE(box(*outside).enabled());
    EXPECT_TRUE(room_->active_self());
    EXPECT_TRUE(check_of(*room_).enabled());
    EXPECT_TRUE(check_of(*room_).count);
    EXPECT_EQ(log_count("Parent = Door"), 1);

    // The player walks on, out of the volume but still in the hall.
    const glm::vec3 stand{3.0f, 0.0f, -3.0f};
    player->set_position(stand);
    run_for(1.85);
    EXPECT_EQ(player->position(), stand);
    run_for(0.3);
    // One step towards the inside volume, twice the frame time long.
    const glm::vec3 moved = player->position() - stand;
    EXPECT_NEAR(glm::length(moved), 2.0f / 60.0f, 1e-4f);
    EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(kInside - stand)), 0.9999f);
    run_for(1.0);
    EXPECT_NEAR(glm::length(player->position() - stand), 2.0f / 60.0f, 1e-4f) << "only once";

    run_for(1.7);  // 4.9 s after the entry
    EXPECT_TRUE(param("openDoor"));
    EXPECT_FALSE(inside->active_self());
    run_for(0.2);
    EXPECT_FALSE(param("openDoor"));
    EXPECT_TRUE(inside->active_self());
    EXPECT_TRUE(box(*outside).enabled());
    EXPECT_TRUE(room_->active_self()) << "the room ahead stays on";
    // A door to the outside switches nothing off; a door between rooms switches off the room
    // the player came from.
    EXPECT_EQ(hall->active_self(), kind == DoorKind::ToTheOutside);
  }
}

TEST_F(Doors, WhileOpenFromTheOutsideNeitherVolumeReacts) {
  for (DoorKind kind : kKinds) {
    SCOPED_TRACE(name_of(kind));
    build_house(kind);
    put(*player, kOutside);
    put(*player, kAway);
    // The inside volume is off, the outside one deaf.
    put(*player, kInside);
    EXPECT_FALSE(param("inside"));
    EXPECT_TRUE(outside->active_self());
    put(*player, kAway);
    put(*player, kOutside);
    EXPECT_EQ(log_count("Parent = Door"), 1);
    put(*player, kAway);
    // Once shut, the door opens from the inside again.
    run_for(5.0);
    put(*player, kInside);
    EXPECT_TRUE(param("inside"));
    EXPECT_FALSE(outside->active_self());
  }
}

TEST_F(Doors, OpeningFromTheInsideShutsAfter5sAndSwitchesOffTheRoomBehind) {
  for (DoorKind kind : kKinds) {
    SCOPED_TRACE(name_of(kind));
    build_house(kind);
    hall->set_active(false);
    put(*player, kInside);
    EXPECT_TRUE(param("inside"));
    EXPECT_FALSE(outside->active_self());
    EXPECT_TRUE(box(*inside).enabled()) << "the inside volume stays live";
    EXPECT_EQ(log_count("Parent = Door"), 0);
    if (kind == DoorKind::BetweenRooms) {
      // The room ahead on with its check volume; the room behind keeps its own, without a
      // countdown.
      EXPECT_TRUE(hall->active_self());
      EXPECT_TRUE(hall->find("DoubleCheck")->active_self());
      EXPECT_FALSE(room_->find("DoubleCheck")->active_self());
      EXPECT_FALSE(check_of(*hall).count);
    }
    put(*player, kAway);
    run_for(4.8);
    EXPECT_TRUE(param("inside"));
    EXPECT_TRUE(room_->active_self());
    run_for(0.3);
    EXPECT_FALSE(param("inside"));
    EXPECT_TRUE(outside->active_self());
    EXPECT_FALSE(room_->active_self());
  }
}

TEST_F(Doors, TwoEntriesFromTheInsideShutTheDoorTwice) {
  for (DoorKind kind : kKinds) {
    SCOPED_TRACE(name_of(kind));
    build_house(kind);
    put(*player, kInside);
    put(*player, kAway);
    run_for(3.0);
    put(*player, kInside);  // 3 s after the first
    put(*player, kAway);
    run_for(1.95);  // 5 s after the first
    EXPECT_FALSE(param("inside"));
    EXPECT_TRUE(outside->active_self());
    EXPECT_FALSE(room_->active_self());
    // Between the two closings the room comes on and the door is opened again by hand; the
    // second routine closes it all the same, 5 s after its own entry.
    room_->set_active(true);
    animator().set_bool("inside", true);
    run_for(2.8);
    EXPECT_TRUE(room_->active_self());
    EXPECT_TRUE(param("inside"));
    run_for(0.3);
    EXPECT_FALSE(room_->active_self());
    EXPECT_FALSE(param("inside"));
  }
}

TEST_F(Doors, AStoppedClockHoldsTheDoorOpen) {
  build_house(DoorKind::BetweenRooms);
  put(*player, kOutside);
  put(*player, kAway);
  world.set_time_scale(0);
  const float left = check_of(*room_).time;
  run_for(30);
  EXPECT_TRUE(param("openDoor"));
  EXPECT_TRUE(hall->active_self());
  EXPECT_EQ(check_of(*room_).time, left);
  world.set_time_scale(1);
  run_for(5.0);
  EXPECT_FALSE(param("openDoor"));
  EXPECT_FALSE(hall->active_self());
}

// The rules switch a room off once the player has gone through a door and it has shut. A player
// who turned back, or stands in the room when its door shuts, keeps the room on: it holds the
// furniture and the level's items the player is among.
TEST_F(Doors, NoShutSwitchesOffTheRoomThePlayerStandsIn) {
  struct Case {
    const char* what;
    DoorKind kind;
    glm::vec3 entry;
    glm::vec3 then;  // where the player stands when the door shuts
    bool hall_on, room_on;
  };
  const Case cases[] = {
      {"walked in, then back into the hall",
       DoorKind::BetweenRooms,
       kOutside,
       {0, 0, -4},
       true,
       true},
      {"walked in and stays", DoorKind::BetweenRooms, kOutside, {0, 0, 4}, false, true},
      {"walked out, then back into the room",
       DoorKind::BetweenRooms,
       kInside,
       {0, 0, 4},
       true,
       true},
      {"walked out and stays", DoorKind::BetweenRooms, kInside, {0, 0, -4}, true, false},
      {"out of the house, then back in", DoorKind::ToTheOutside, kInside, {0, 0, 4}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build_house(c.kind, /*with_areas=*/true);
    put(*player, c.entry);
    player->set_position(c.then);
    run_for(5.2);
    EXPECT_EQ(hall->active_self(), c.hall_on);
    EXPECT_EQ(room_->active_self(), c.room_on);
  }
}

}  // namespace
