#include <gmock/gmock.h>

#include "platform/automation.h"
#include "progress/process_state.h"
#include "story/level_state_readout.h"
#include "support/world_fixture.h"

namespace {

class LevelStateReadout : public testing_support::WorldFixture {
 protected:
};

TEST_F(LevelStateReadout, TheDriverReadsEveryFieldByNameAtTheMomentItAsks) {
  publish_level_state(world);
  // These changes come after publishing, so a copy taken at that moment would still hold the old
  // values and fail the comparison below.
  ProcessState::of(world).LevelState.MakelevelCleared();
  ProcessState::of(world).LevelState.increasefailCounter();
  ProcessState::of(world).LevelState.ArrowNotNeeded();
  ProcessState::of(world).LevelState.CurrentLevel = 15;
  ProcessState::of(world).LevelState.pointer = glm::vec3(2.0f, 0.5f, -4.0f);

  const auto fields = world.service<platform::Automation>().read_state("levelState");
  ASSERT_TRUE(fields.has_value());
  const platform::StateFields expected = {
      {"level", true},
      {"failCounter", 1},
      {"needarrow", false},
      {"bike", false},
      {"vehicle", false},
      {"CurrentLevel", 15},
      {"pointer", glm::vec3(2.0f, 0.5f, -4.0f)},
  };
  // Compares the whole set, so a missing or extra field fails too.
  EXPECT_EQ(*fields, expected);
}

}  // namespace
