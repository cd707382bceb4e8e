// The chosen character's index as the automation driver's `state` line reads it.

#include <gtest/gtest.h>

#include "engine/world.h"
#include "frontend/gameplay_readout.h"
#include "platform/automation.h"
#include "progress/process_state.h"

TEST(GameplayReadout, PublishesTheIndexAsItIsAtEachReading) {
  engine::World world;
  publish_gameplay_count(world);
  // Asks the driver again on each call, so the last check would fail if publishing had taken one
  // copy of the count.
  auto read = [&] {
    auto fields =
        world.service<platform::Automation>().read_state(platform::Automation::kGameplayCount);
    EXPECT_TRUE(fields.has_value());
    EXPECT_EQ(fields->size(), 1u);
    // std::get<int> also checks the type, since it throws when the field holds something other
    // than an int.
    return std::get<int>(fields->front().second);
  };
  EXPECT_EQ(read(), 0) << "0 when the process starts";
  ProcessState::of(world).gameplay.count = 2;
  EXPECT_EQ(read(), 2);
}
