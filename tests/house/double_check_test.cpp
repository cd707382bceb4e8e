// A room's check volume: the countdown an opening from the outside arms, the switch-off 10 s
// later when the player never walks in, the player's crossings (handled whether the check is
// armed or not) with their asymmetric 0, the countdown that holds at -1 once the player has been
// in, and that neither switch-off takes away the room the player stands in.

#include <string>

#include <gtest/gtest.h>

#include "house/door_fixture.h"

namespace {

using door_testing::DoorFixture;
using door_testing::DoorKind;

class Checks : public DoorFixture {
 protected:
  DoubleCheck& check() { return check_of(*room_); }
  void expect_idle() {
    EXPECT_FALSE(check().count);
    EXPECT_EQ(check().time, 10.0f);
    EXPECT_FALSE(check().enabled());
  }
};

TEST_F(Checks, ARoomOpenedAndNotEnteredGoesOff10sLater) {
  build_house(DoorKind::ToTheOutside);
  expect_idle();
  put(*player, kOutside);
  put(*player, kAway);
  run_for(4.9);
  EXPECT_TRUE(param("openDoor"));
  run_for(0.2);
  EXPECT_FALSE(param("openDoor")) << "shut 5 s after the entry";
  run_for(4.7);  // 9.9 s
  EXPECT_TRUE(room_->active_self());
  EXPECT_EQ(log_count("Update Items Off."), 0);
  run_for(0.2);
  EXPECT_FALSE(room_->active_self());
  EXPECT_EQ(log_count("Update Items Off."), 1);
  expect_idle();
  EXPECT_FALSE(check().PlayerEntered);
}

TEST_F(Checks, WalkingThroughTheCheckInTimeKeepsTheRoomOn) {
  build_house(DoorKind::ToTheOutside);
  put(*player, kOutside);
  put(*player, kRoomCheck);
  EXPECT_TRUE(check().PlayerEntered);
  expect_idle();
  run_for(20);
  EXPECT_TRUE(room_->active_self());
  EXPECT_EQ(log_count("Update Items Off."), 0);
}

// The rules as they stand, in a house whose rooms do not know their floor.
TEST_F(Checks, OnceThePlayerHasBeenInALaterOpeningHoldsAtMinusOneTillTheNextCrossing) {
  build_house(DoorKind::ToTheOutside);
  put(*player, kOutside);
  put(*player, kRoomCheck);
  put(*player, kAway);
  run_for(6);
  put(*player, kOutside);
  put(*player, kAway);
  run_for(10.5);
  EXPECT_TRUE(room_->active_self()) << "no switch-off after 10 s";
  run_for(1);
  EXPECT_LE(check().time, -1.0f);
  EXPECT_GT(check().time, -1.0f - 1.0f / 60.0f - 1e-4f);
  const float held = check().time;
  run_for(20);
  EXPECT_EQ(check().time, held);
  EXPECT_TRUE(check().count);

  put(*player, kRoomCheck);
  EXPECT_FALSE(room_->active_self());
  EXPECT_EQ(log_count("Items Off."), 1);
  expect_idle();
}

// The same two switch-offs in rooms that know their floor: the player is in the room each time,
// so it stays on, and the countdown is reset as it would have been.
TEST_F(Checks, NeitherSwitchOffTakesAwayTheRoomThePlayerStandsIn) {
  build_house(DoorKind::ToTheOutside, /*with_areas=*/true);
  // Opened, and the player went in past the check volume: 10 s later it is still on.
  put(*player, kOutside);
  put(*player, {3, 0, 8});
  run_for(10.2);
  EXPECT_TRUE(room_->active_self());
  EXPECT_EQ(log_count("Update Items Off."), 0);
  expect_idle();

  // Been in once; opened again and walked in late.
  put(*player, kRoomCheck);
  put(*player, kAway);
  run_for(6);
  put(*player, kOutside);
  put(*player, kAway);
  run_for(11);
  put(*player, kRoomCheck);
  EXPECT_TRUE(room_->active_self());
  EXPECT_EQ(log_count("Items Off."), 0);
  expect_idle();

  // Away from the room, the countdown's switch-off happens as before.
  build_house(DoorKind::ToTheOutside, /*with_areas=*/true);
  put(*player, kOutside);
  put(*player, kAway);
  run_for(10.2);
  EXPECT_FALSE(room_->active_self());
  EXPECT_EQ(log_count("Update Items Off."), 1);
}

// The crossing is handled whether the check is armed or not; a disabled one does not count
// down, so its value is the one the crossing sees.
TEST_F(Checks, ACrossingByTheCountdownsValue) {
  struct Case {
    const char* what;
    bool enabled, count;
    float time;
    bool room_on, reset;
  };
  const Case cases[] = {
      {"idle: nothing to stop", false, false, 10, true, true},
      {"running: stopped, the room stays", false, true, 4, true, true},
      {"running and armed: stopped and disarmed", true, true, 4, true, true},
      {"below 0: the room goes off", false, true, -0.5f, false, true},
      {"exactly 0: nothing more", false, true, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build_house(DoorKind::ToTheOutside);
    check().PlayerEntered = true;  // keeps the frame's own switch-off out of it
    check().set_enabled(c.enabled);
    check().count = c.count;
    check().time = c.time;
    put(*player, kRoomCheck);
    EXPECT_TRUE(check().PlayerEntered);
    EXPECT_EQ(room_->active_self(), c.room_on);
    EXPECT_EQ(log_count("Items Off."), c.room_on ? 0 : 1);
    if (c.reset) {
      expect_idle();
    } else {
      EXPECT_TRUE(check().count);
      EXPECT_EQ(check().time, 0.0f);
    }
  }
}

TEST_F(Checks, OnlyThePlayerCounts) {
  build_house(DoorKind::ToTheOutside);
  put(*player, kOutside);
  put(*player, kAway);
  put(*stranger, kRoomCheck);
  EXPECT_FALSE(check().PlayerEntered);
  EXPECT_TRUE(check().count);
  run_for(10.1);
  EXPECT_FALSE(room_->active_self());
}

}  // namespace
