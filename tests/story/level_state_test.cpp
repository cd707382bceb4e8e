#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "story/level_state.h"
#include "support/world_fixture.h"

namespace {

class LevelStateTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override { LevelState::reset_for_tests(); }
  void TearDown() override { LevelState::reset_for_tests(); }
};

TEST_F(LevelStateTest, StartsWithTheValuesOfAFreshProcess) {
  EXPECT_FALSE(LevelState::level);
  EXPECT_EQ(LevelState::failCounter, 0);
  EXPECT_TRUE(LevelState::needarrow);
  EXPECT_FALSE(LevelState::bike);
  EXPECT_FALSE(LevelState::vehicle);
  EXPECT_EQ(LevelState::CurrentLevel, 0);
  EXPECT_EQ(LevelState::pointer, glm::vec3(0.0f));
}

TEST_F(LevelStateTest, OperationsSetAndReportTheirFlags) {
  struct Step {
    const char* name;
    std::function<void()> op;
    bool level, needarrow;
    int fail_counter;
  };
  // Applied in order; each row is the state after its operation.
  const std::vector<Step> steps = {
      {"MakelevelCleared", LevelState::MakelevelCleared, true, true, 0},
      {"MakelevelCleared again", LevelState::MakelevelCleared, true, true, 0},
      {"ArrowNotNeeded", LevelState::ArrowNotNeeded, true, false, 0},
      {"levelUncleared", LevelState::levelUncleared, false, false, 0},
      {"increasefailCounter", LevelState::increasefailCounter, false, false, 1},
      {"increasefailCounter", LevelState::increasefailCounter, false, false, 2},
      {"makeArrowNeeded", LevelState::makeArrowNeeded, false, true, 2},
      {"resetfailCounter", LevelState::resetfailCounter, false, true, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.op();
    EXPECT_EQ(LevelState::levelCleared(), s.level);
    EXPECT_EQ(LevelState::level, s.level);
    EXPECT_EQ(LevelState::isArrowNeeded(), s.needarrow);
    EXPECT_EQ(LevelState::needarrow, s.needarrow);
    EXPECT_EQ(LevelState::getfailCounter(), s.fail_counter);
    EXPECT_EQ(LevelState::failCounter, s.fail_counter);
  }
}

TEST_F(LevelStateTest, KeepsEveryValueWhenAnotherSceneLoads) {
  build([&](engine::Scene& s) { s.create_object("GameManager"); }, "MainScene");
  LevelState::CurrentLevel = 12;
  LevelState::pointer = glm::vec3(1.5f, -2.0f, 30.25f);
  LevelState::MakelevelCleared();
  LevelState::ArrowNotNeeded();
  LevelState::increasefailCounter();
  world.set_build_list({"CrazyLevelScene"});
  world.register_scene("CrazyLevelScene", [](engine::Scene& s) { s.create_object("Levels"); });
  world.load_scene("CrazyLevelScene");
  frames(2);
  ASSERT_NE(world.find_loaded_scene("CrazyLevelScene"), nullptr);
  EXPECT_EQ(LevelState::CurrentLevel, 12);
  EXPECT_EQ(LevelState::pointer, glm::vec3(1.5f, -2.0f, 30.25f));
  EXPECT_TRUE(LevelState::levelCleared());
  EXPECT_FALSE(LevelState::isArrowNeeded());
  EXPECT_EQ(LevelState::getfailCounter(), 1);
}

}  // namespace
