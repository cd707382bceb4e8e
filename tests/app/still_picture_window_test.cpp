// A still picture in a real window: the game paused in the house draws nothing while nobody
// touches it, and draws the moment a tap lands. The child runs under a virtual X display (see
// tests/app/window_test.cpp for how window tests run their children).

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/object_lookup.h"
#include "app/options.h"
#include "app/shell.h"
#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "support/window_child.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Steps the shell until `name` is active in the scene, at most `passes` passes.
bool step_until_active(app::Shell& shell, const char* name, int passes) {
  for (int i = 0; i < passes; ++i) {
    const engine::Object* o = app::find_named(shell.world(), name);
    if (o && o->active_in_hierarchy()) return true;
    if (!shell.step()) return false;
  }
  return false;
}

// Presses the button as a finger would, on the window: down and up over its middle.
void tap(app::Shell& shell, const char* name) {
  const engine::Object* o = app::find_named(shell.world(), name);
  ASSERT_NE(o, nullptr) << name;
  const auto* b = o->get_component<engine::Button>();
  ASSERT_NE(b, nullptr) << name;
  const engine::UiRect& r = b->hit_rect();
  const app::Viewport& vp = shell.viewport();
  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = vp.x + static_cast<int>((r.x + r.w / 2) * static_cast<float>(vp.width));
  e.button.y = vp.y + static_cast<int>((r.y + r.h / 2) * static_cast<float>(vp.height));
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
}

TEST(WindowChild, APausedLevelIsDrawnOnceAndATapAtOnce) {
  const char* dir = testing_support::env("BW_WINDOW_DIR");
  if (!dir) GTEST_SKIP() << "a window test's child process; runs only under WindowTest";
  app::Options options;
  options.offline = true;
  options.data_dir = fs::path(dir) / "data";
  options.scene = "MainScene";
  std::string error;
  std::unique_ptr<app::Game> game = app::Game::create(options, true, error);
  ASSERT_TRUE(game) << error;
  game->start();
  app::WindowOptions window;
  window.mixer = &game->world().service<engine::Audio>().mixer();
  window.audio_driver = "dummy";
  app::Shell shell(game->world(), window);
  ASSERT_TRUE(shell.open());

  // The level's opening flight, its start panel, then the pause panel.
  ASSERT_TRUE(step_until_active(shell, "start/startok", 2000));
  tap(shell, "start/startok");
  ASSERT_TRUE(step_until_active(shell, "PauseBtn", 200));
  tap(shell, "PauseBtn");
  ASSERT_TRUE(step_until_active(shell, "pause/resume", 200));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(shell.step());

  // A second with nobody touching anything: the passes go on (the game's clocks, its routines
  // in real time), and not one picture is drawn.
  const std::uint64_t drawn = shell.frames_drawn();
  const std::uint64_t frames = shell.game_frames();
  const auto until = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < until) ASSERT_TRUE(shell.step());
  EXPECT_EQ(shell.frames_drawn(), drawn);
  const std::uint64_t passes = shell.game_frames() - frames;
  EXPECT_GE(passes, 1u);
  // They waited for the display's refresh (or an input) between them rather than spin.
  EXPECT_LE(passes, 120u);

  // A tap on Resume is drawn in the very pass that hears it.
  tap(shell, "pause/resume");
  ASSERT_TRUE(shell.step());
  EXPECT_EQ(shell.frames_drawn(), drawn + 1);
  EXPECT_FALSE(app::find_named(shell.world(), "pause/resume")->active_in_hierarchy());
  shell.close();
}

TEST(WindowTest, APausedLevelIsDrawnOnceAndATapAtOnce) {
  if (!testing_support::have_xvfb())
    GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  const fs::path dir = testing_support::scratch_path("bw_window_still");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto run =
      testing_support::run_under_xvfb("WindowChild.APausedLevelIsDrawnOnceAndATapAtOnce",
                                      "BW_WINDOW_DIR='" + dir.string() + "'", dir / "output.txt");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

}  // namespace
