// Headless runs keep their frames whatever a window would draw: a paused level, a picture that
// cannot change, still runs a game frame of exactly 1/60 s each time, back to back.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/headless_runner.h"
#include "app/object_lookup.h"
#include "app/options.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "house/rotate_around_object.h"

namespace {

namespace fs = std::filesystem;

// Headless frames until `name` is active, at most `frames`.
bool run_until_active(engine::World& world, const char* name, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (const engine::Object* o = app::find_named(world, name); o && o->active_in_hierarchy())
      return true;
    app::headless_frame(world);
  }
  return false;
}

bool press(engine::World& world, const char* name) {
  engine::Object* o = app::find_named(world, name);
  auto* button = o ? o->get_component<engine::Button>() : nullptr;
  return button && world.service<engine::UiSystem>().press(*button);
}

TEST(HeadlessFrames, APausedLevelRunsEveryFrameAtASixtiethOfASecond) {
  const fs::path dir =
      fs::temp_directory_path() / ("bw_headless_still_" + std::to_string(getpid()));
  fs::remove_all(dir);
  app::Options options;
  options.headless = true;
  options.offline = true;
  options.data_dir = dir;
  options.scene = "MainScene";
  std::string error;
  auto game = app::Game::create(options, false, error);
  ASSERT_TRUE(game) << error;
  game->start();
  engine::World& world = game->world();
  ASSERT_TRUE(run_until_active(world, "start/startok", 2000));
  ASSERT_TRUE(press(world, "start/startok"));
  ASSERT_TRUE(run_until_active(world, "PauseBtn", 60));
  ASSERT_TRUE(press(world, "PauseBtn"));
  ASSERT_TRUE(run_until_active(world, "pause/resume", 60));
  app::headless_frame(world);
  ASSERT_EQ(world.time_scale(), 0.0);

  // The marker's spark turns by a step each frame, paused or not: it shows each frame ran.
  const auto sparks = world.find_objects_of_type<RotateAroundObject>();
  ASSERT_FALSE(sparks.empty());
  const engine::Object& spark = sparks.front()->object();
  const std::uint64_t frame = world.time().frame;
  const double real = world.time().unscaled_time, game_time = world.time().time;
  int turned = 0;
  for (int i = 0; i < 600; ++i) {
    const glm::vec3 before = spark.position();
    app::headless_frame(world);
    ASSERT_DOUBLE_EQ(world.time().unscaled_dt, app::kHeadlessFrame) << "frame " << i;
    turned += glm::distance(spark.position(), before) > 1e-5f;
  }
  EXPECT_EQ(world.time().frame, frame + 600);
  EXPECT_NEAR(world.time().unscaled_time - real, 10.0, 1e-9);
  EXPECT_EQ(world.time().time, game_time) << "the game's own clock stands still";
  EXPECT_EQ(turned, 600);
  game.reset();
  fs::remove_all(dir);
}

}  // namespace
