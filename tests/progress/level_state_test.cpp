#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/frontend_process_state.h"
#include "player/player_process_state.h"
#include "progress/process_state.h"
#include "services/services_process_state.h"
#include "story/story_process_state.h"
#include "support/world_fixture.h"

namespace {

class LevelStateTest : public testing_support::WorldFixture {
 protected:
  LevelState& state() { return ProcessState::of(world).LevelState; }
};

TEST_F(LevelStateTest, ANewWorldStartsWithTheValuesOfAFreshProcess) {
  // What one run leaves behind, in every layer's record...
  auto first = std::make_unique<engine::World>();
  ProcessState& used = ProcessState::of(*first);
  used.LevelState.MakelevelCleared();
  used.LevelState.increasefailCounter();
  used.LevelState.ArrowNotNeeded();
  used.LevelState.bike = used.LevelState.vehicle = true;
  used.LevelState.CurrentLevel = 9;
  used.LevelState.pointer = glm::vec3(1, 2, 3);
  used.gameplay.count = 2;
  ServicesProcessState& used_services = ServicesProcessState::of(*first);
  used_services.AdsManager.chk = true;
  used_services.AppOpenManager.created = true;
  StoryProcessState& used_story = StoryProcessState::of(*first);
  used_story.RatingPrompt.successes = 4;
  used_story.RatingPrompt.offered = true;
  FrontendProcessState::of(*first).loadinBarMainMenu.isShow = true;
  // Each layer's record is its own: writing one leaves the others as they were.
  EXPECT_EQ(ProcessState::of(*first).gameplay.count, 2);
  EXPECT_TRUE(ServicesProcessState::of(*first).AdsManager.chk);
  EXPECT_EQ(StoryProcessState::of(*first).RatingPrompt.successes, 4);
  EXPECT_FALSE(PlayerProcessState::of(*first).UsefulFunctions._instance);
  first.reset();

  // ...the next one never sees.
  engine::World next;
  const ProcessState& fresh = ProcessState::of(next);
  const ServicesProcessState& fresh_services = ServicesProcessState::of(next);
  const StoryProcessState& fresh_story = StoryProcessState::of(next);
  EXPECT_FALSE(fresh.LevelState.level);
  EXPECT_EQ(fresh.LevelState.failCounter, 0);
  EXPECT_TRUE(fresh.LevelState.needarrow);
  EXPECT_FALSE(fresh.LevelState.bike);
  EXPECT_FALSE(fresh.LevelState.vehicle);
  EXPECT_EQ(fresh.LevelState.CurrentLevel, 0);
  EXPECT_EQ(fresh.LevelState.pointer, glm::vec3(0.0f));
  EXPECT_EQ(fresh.gameplay.count, 0);
  EXPECT_FALSE(fresh_services.AdsManager.chk);
  EXPECT_FALSE(fresh_services.AdsManager.instance);
  EXPECT_FALSE(fresh_services.AppOpenManager.Instance);
  EXPECT_FALSE(fresh_services.AppOpenManager.created);
  EXPECT_FALSE(fresh_services.CrossPromo.ins);
  EXPECT_EQ(fresh_story.RatingPrompt.successes, 0);
  EXPECT_FALSE(fresh_story.RatingPrompt.offered);
  EXPECT_FALSE(FrontendProcessState::of(next).loadinBarMainMenu.isShow);
}

TEST_F(LevelStateTest, OperationsSetAndReportTheirFlags) {
  struct Step {
    const char* name;
    std::function<void(LevelState&)> op;
    bool level, needarrow;
    int fail_counter;
  };
  // Applied in order; each row is the state after its operation.
  const std::vector<Step> steps = {
      {"MakelevelCleared", &LevelState::MakelevelCleared, true, true, 0},
      {"MakelevelCleared again", &LevelState::MakelevelCleared, true, true, 0},
      {"ArrowNotNeeded", &LevelState::ArrowNotNeeded, true, false, 0},
      {"levelUncleared", &LevelState::levelUncleared, false, false, 0},
      {"increasefailCounter", &LevelState::increasefailCounter, false, false, 1},
      {"increasefailCounter", &LevelState::increasefailCounter, false, false, 2},
      {"makeArrowNeeded", &LevelState::makeArrowNeeded, false, true, 2},
      {"resetfailCounter", &LevelState::resetfailCounter, false, true, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.op(state());
    EXPECT_EQ(state().levelCleared(), s.level);
    EXPECT_EQ(state().level, s.level);
    EXPECT_EQ(state().isArrowNeeded(), s.needarrow);
    EXPECT_EQ(state().needarrow, s.needarrow);
    EXPECT_EQ(state().getfailCounter(), s.fail_counter);
    EXPECT_EQ(state().failCounter, s.fail_counter);
  }
}

TEST_F(LevelStateTest, KeepsEveryValueWhenAnotherSceneLoads) {
  build([&](engine::Scene& s) { s.create_object("GameManager"); }, "MainScene");
  state().CurrentLevel = 12;
  state().pointer = glm::vec3(1.5f, -2.0f, 30.25f);
  state().MakelevelCleared();
  state().ArrowNotNeeded();
  state().increasefailCounter();
  world.set_build_list({"CrazyLevelScene"});
  world.register_scene("CrazyLevelScene", [](engine::Scene& s) { s.create_object("Levels"); });
  world.load_scene("CrazyLevelScene");
  frames(2);
  ASSERT_NE(world.find_loaded_scene("CrazyLevelScene"), nullptr);
  EXPECT_EQ(state().CurrentLevel, 12);
  EXPECT_EQ(state().pointer, glm::vec3(1.5f, -2.0f, 30.25f));
  EXPECT_TRUE(state().levelCleared());
  EXPECT_FALSE(state().isArrowNeeded());
  EXPECT_EQ(state().getfailCounter(), 1);
}

}  // namespace
