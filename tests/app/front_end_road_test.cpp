// The autoplay's legs through the real front end: which character the shop leg plays and buys from
// what the shop shows, a level started again from the pause panel, and a level's time whatever
// the frame rate.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/autoplayer.h"
#include "app/frame_pass.h"
#include "app/front_end_road.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "platform/automation.h"

namespace fs = std::filesystem;

namespace {

using State = app::PlayTask::State;

class FrontEndRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bw_road_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    player_.reset();
    game_.reset();
    fs::remove_all(dir_);
  }
  // A fresh offline game that will start in `scene`; started by the caller.
  void create(const std::string& scene) {
    app::Options options;
    options.headless = true;
    options.offline = true;
    options.data_dir = dir_ / "d";
    options.scene = scene;
    std::string error;
    game_ = app::Game::create(options, false, error);
    ASSERT_TRUE(game_) << error;
    player_ = std::make_unique<app::Autoplayer>(game_->world());
  }
  engine::Settings& settings() { return game_->world().settings(); }
  // Steps `task` before each frame until it ends or `seconds` of frames have run.
  State run(app::PlayTask& task, double seconds, std::string& why) {
    for (long f = 0; f * app::kHeadlessFrame < seconds; ++f) {
      const State s = task.step(why);
      if (s != State::Running) return s;
      app::headless_frame(game_->world());
    }
    return State::Running;
  }
  int gameplay_count() {
    auto fields = game_->world().service<platform::Automation>().read_state(
        platform::Automation::kGameplayCount);
    if (!fields || fields->empty() || !std::holds_alternative<int>(fields->front().second))
      return -1;
    return std::get<int>(fields->front().second);
  }

  fs::path dir_;
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<app::Autoplayer> player_;
};

struct ShopCase {
  const char* what;
  // Stored before the shop opens.
  int coins, level, car1, car2;
  int chosen_before;
  // After Play.
  int chosen_after, coins_after, car1_after, car2_after;
};

TEST_F(FrontEndRoad, TheShopLegPlaysTheNextCharacterOnceItCanBeHad) {
  const ShopCase cases[] = {
      {"the second still too dear", 1199, 3, 0, 0, 0, 0, 1199, 0, 0},
      {"the second bought as soon as the coins reach its price", 1200, 3, 0, 0, 0, 1, 0, 1, 0},
      {"the second given by the story", 0, 4, 0, 0, 0, 1, 0, 0, 0},
      {"the third bought, though the second would do", 2300, 4, 1, 0, 1, 2, 300, 1, 1},
      {"the third too dear: the second again", 1999, 5, 1, 0, 1, 1, 1999, 1, 0},
      {"the third given by the story", 0, 7, 1, 0, 1, 2, 0, 1, 0},
      {"the third kept, nothing bought", 5000, 7, 1, 1, 2, 2, 5000, 1, 1},
  };
  for (const ShopCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    create("InAppPurchase");
    settings().set_int("TotalScore", c.coins);
    settings().set_int("Level", c.level);
    if (c.car1) settings().set_int("car1", 1);
    if (c.car2) settings().set_int("car2", 1);
    game_->start();
    int chosen = c.chosen_before;
    auto shop = app::visit_shop(*player_, chosen);
    std::string why;
    ASSERT_EQ(run(*shop, 10, why), State::Done) << why;
    app::headless_frame(game_->world());  // Play's tap lands
    EXPECT_EQ(chosen, c.chosen_after);
    EXPECT_EQ(gameplay_count(), c.chosen_after);  // what the house will switch on
    EXPECT_EQ(settings().get_int("TotalScore"), c.coins_after);
    EXPECT_EQ(settings().get_int("car1"), c.car1_after);
    EXPECT_EQ(settings().get_int("car2"), c.car2_after);
    ASSERT_TRUE(game_->world().active_scene());
    EXPECT_EQ(game_->world().active_scene()->name(), "CrazyLevelScene");
    player_.reset();
    game_.reset();
  }
}

TEST_F(FrontEndRoad, AStuckLevelIsStartedAgainFromThePausePanel) {
  create("Loading");
  settings().set_int("PrivacyPolicy", 1);  // its events are counted
  game_->start();
  std::string why;
  int frames = 0;
  while (!player_->can_tap("start/startok") && frames++ < 60 * 15)
    app::headless_frame(game_->world());
  ASSERT_TRUE(player_->tap("start/startok", why)) << why;
  app::run_headless_for(game_->world(), 1);

  auto restart = app::restart_level(*player_);
  ASSERT_EQ(run(*restart, 20, why), State::Done) << why;
  const auto& events = game_->analytics_events();
  bool restarted = false;
  for (const auto& e : events)
    if (e.name == "Story_Mode_Level" && e.params.count("Restart")) restarted = true;
  EXPECT_TRUE(restarted);
  // The new visit opens on its start panel again.
  frames = 0;
  while (!player_->can_tap("start/startok") && frames++ < 60 * 15)
    app::headless_frame(game_->world());
  EXPECT_TRUE(player_->can_tap("start/startok"));
}

// A page or a window runs its frames at whatever rate the machine allows: the level's time in the
// autoplay's line is the game time its frames covered, not their count at 60 a second.
TEST_F(FrontEndRoad, TheAutoplayTimesALevelInGameTimeAtAnyFrameRate) {
  double seconds[2] = {0, 0};
  const double steps[2] = {1.0 / 60.0, 1.0 / 30.0};
  for (int i = 0; i < 2; ++i) {
    fs::remove_all(dir_);
    create("MainMenu");
    std::ostringstream out;
    app::AutoplayRun run(*game_, *player_, out);
    double played = 0;
    while (out.str().find("level 1: ") == std::string::npos && played < 120 && run.step()) {
      app::run_pass(game_->world(), steps[i]);
      played += steps[i];
    }
    const std::string line = out.str();
    ASSERT_EQ(
        std::sscanf(line.c_str() + line.find("level 1: "), "level 1: won, %lf s", &seconds[i]), 1)
        << "at " << steps[i] << " s a frame: " << line;
    player_.reset();
    game_.reset();
  }
  EXPECT_GT(seconds[0], 1.0);
  EXPECT_NEAR(seconds[1], seconds[0], seconds[0] * 0.25);
}

// A level held still (the time scale at 0, as a panel that stops the game holds it) still took
// the player that long: the autoplay's line counts the frozen stretch.
TEST_F(FrontEndRoad, TheAutoplayCountsAFrozenStretchInALevelsTime) {
  double seconds[2] = {0, 0};
  for (int held = 0; held < 2; ++held) {
    SCOPED_TRACE(held ? "held 3 s" : "played straight");
    fs::remove_all(dir_);
    create("MainMenu");
    engine::World& world = game_->world();
    std::ostringstream out;
    app::AutoplayRun run(*game_, *player_, out);
    bool started = false, frozen = false;
    while (out.str().find("level 1: ") == std::string::npos && world.time().frame < 60 * 180 &&
           run.step()) {
      app::headless_frame(world);
      // Once the level is under way (its start panel tapped), stand still for 3 s.
      const bool start_panel = player_->can_tap("start/startok");
      if (held && !frozen && started && !start_panel) {
        frozen = true;
        const double scale = world.time().time_scale;
        const double game_clock = world.time().time;
        world.set_time_scale(0);
        app::run_headless_for(world, 3);
        ASSERT_EQ(world.time().time, game_clock) << "the game did not stand still";
        world.set_time_scale(scale);
      }
      started = started || start_panel;
    }
    EXPECT_EQ(frozen, held == 1);
    const std::string line = out.str();
    ASSERT_NE(line.find("level 1: won, "), std::string::npos) << line;
    ASSERT_EQ(
        std::sscanf(line.c_str() + line.find("level 1: "), "level 1: won, %lf s", &seconds[held]),
        1)
        << line;
    player_.reset();
    game_.reset();
  }
  EXPECT_NEAR(seconds[1], seconds[0] + 3, 0.15);
}

TEST(ShownNumber, ReadsTheDigitsOfAPriceOrABalance) {
  EXPECT_EQ(app::shown_number("1,200"), 1200);
  EXPECT_EQ(app::shown_number("2,000"), 2000);
  EXPECT_EQ(app::shown_number("300"), 300);
  EXPECT_EQ(app::shown_number("FREE"), -1);
  EXPECT_EQ(app::shown_number(""), -1);
  EXPECT_EQ(app::shown_number("12 coins, 3 stars"), 12);
}

}  // namespace
