// brindlewick: the command line, then the game in a window, headless, under a driver script or
// played by the autoplayer.
//
// Exit codes: 0 done; 1 a script command failed, an autoplayed level was not won, no window
// could be opened, or another run holds the data dir; 2 a bad command line, a --scene the build
// does not have, a script file that cannot be read or a --frame-times file that cannot be made
// (the command line names something that is not there, like a bad option), or a data dir that
// is a file system's root or another user's. SIGTERM, SIGINT or SIGHUP end a run without a
// window after its frame, saved, with 0, as closing the window does.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/autoplayer.h"
#include "app/driver.h"
#include "app/frame_times.h"
#include "app/game.h"
#include "app/game_files.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/raster_threads.h"
#include "app/script.h"
#include "app/shell.h"
#include "app/stop_signals.h"
#include "engine/audio_source.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace {

constexpr double kDemoSeconds = 5;

// The window plays the world's mixer and writes its frame times where --frame-times says.
app::WindowOptions window_options(app::Game& game, app::FrameTimesFile* frame_times) {
  app::WindowOptions o;
  o.mixer = &game.world().service<engine::Audio>().mixer();
  o.frame_times = frame_times;
  o.font_path = (app::game_files_dir(app::own_executable()) / app::kGameFont).string();
  if (game.options().max_fps) o.max_fps = *game.options().max_fps;
  o.fixed_step = game.options().fixed_step;
  return o;
}

// The script in a window: each driver frame is one pass of the shell's loop, with the frame
// time the shell measures (1/60 s with --fixed-step); `screenshot` draws the current frame again
// and writes it.
int run_script_in_window(app::Game& game, const std::string& script,
                         app::FrameTimesFile* frame_times) {
  app::Shell shell(game.world(), window_options(game, frame_times));
  if (!shell.open()) {
    std::cerr << "brindlewick: no window could be opened (try --headless)\n";
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  bool open = true;
  std::optional<Clock::time_point> last;
  auto step = [&]() -> std::optional<double> {
    if (!open) return std::nullopt;
    open = shell.step();
    if (game.options().fixed_step) return app::kHeadlessFrame;
    const auto now = Clock::now();
    const double dt = last ? std::chrono::duration<double>(now - *last).count() : 1.0 / 60.0;
    last = now;
    return std::min(dt, app::Shell::kMaxFrameTime);
  };
  app::Driver driver(game, step, std::cout);
  driver.set_screenshot_hook([&](const std::string& file, std::string& why) {
    // The picture of the game as it stands: drawn again now, without running a frame, so a
    // screenshot never moves the game on.
    if (shell.capture(file, why)) return true;
    if (why.empty()) why = "could not write " + file;
    return false;
  });
  const int rc = driver.run_script(script, std::cerr);
  shell.close();
  return rc;
}

int run_headless_script(app::Game& game, const std::string& script) {
  app::Driver driver(
      game,
      [&game]() -> std::optional<double> {
        app::headless_frame(game.world());
        return app::kHeadlessFrame;
      },
      std::cout);
  driver.set_stop_check([] { return app::stop_signal() != 0; });
  return driver.run_script(script, std::cerr);
}

// Without a window a stop signal ends the run after its frame (app/stop_signals.h); what it
// stored is on disk, and the run counts as ended, not failed.
int stopped_or(app::Game& game, int rc) {
  if (app::stop_signal() == 0) return rc;
  game.world().settings().save();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The game takes no typed text, so the X input method's compose table is never used; parsing
  // the locale's one costs about 10 ms of every windowed start. A table the player set is kept.
  // Set before any thread starts, as setenv must be.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  // The window's class is the menu entry's id, so the desktop shows the window under the entry's
  // icon. SDL 2 reads it from these two variables only; one the player set is kept.
  setenv("SDL_VIDEO_X11_WMCLASS", BW_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", BW_APP_ID, 0);
  // The software rasteriser's workers, two at most (see raster_threads.h).
  app::cap_raster_workers();
  const app::CommandLine cl =
      app::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  switch (cl.action) {
    case app::CommandLine::Action::Help:
      std::cout << app::usage_text();
      return 0;
    case app::CommandLine::Action::Version:
      std::cout << "brindlewick " << BW_VERSION << "\n";
      return 0;
    case app::CommandLine::Action::Error:
      std::cerr << app::error_line(cl.error) << "\n";
      return app::kUsageExitCode;
    case app::CommandLine::Action::Run:
      break;
  }
  const app::Options& options = cl.options;

  std::string script;
  if (options.script) {
    std::string why;
    if (!app::read_script(*options.script, script, why)) {
      std::cerr << "brindlewick: " << engine::printable(engine::clipped(why, 1000)) << "\n";
      return app::kUsageExitCode;
    }
  }

  // The autoplay demo always runs headless: it plays as fast as the machine allows.
  const bool window = !options.headless && !options.autoplay;
  if (!window) app::install_stop_signals();
  std::unique_ptr<app::FrameTimesFile> frame_times;
  if (options.frame_times) {
    std::string why;
    frame_times = app::FrameTimesFile::open(*options.frame_times, why);
    if (!frame_times) {
      std::cerr << "brindlewick: " << engine::printable(engine::clipped(why, 1000)) << "\n";
      return app::kUsageExitCode;
    }
  }
  std::string error;
  app::Game::Failure failure{};
  std::unique_ptr<app::Game> game = app::Game::create(options, window, error, &failure);
  if (!game && failure == app::Game::Failure::DataDirInUse) {
    std::cerr << "brindlewick: " << engine::printable(error) << "\n";
    return 1;
  }
  if (!game) {
    std::cerr << app::error_line(error) << "\n";
    return app::kUsageExitCode;
  }

  if (options.script && window) return run_script_in_window(*game, script, frame_times.get());
  if (options.script) return stopped_or(*game, run_headless_script(*game, script));
  if (options.autoplay) {
    app::Autoplayer player(game->world());
    return stopped_or(*game, app::run_autoplay(*game, player, std::cout));
  }
  if (!window) return stopped_or(*game, app::run_headless_demo(*game, kDemoSeconds, std::cout));

  game->start();
  return app::run_window(game->world(), window_options(*game, frame_times.get()));
}
