#include "app/autoplay.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "app/autoplayer.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace app {

namespace {

constexpr double kShowcaseSeconds = 3;

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

}  // namespace

int run_autoplay(Game& game, Autoplayer& player, std::ostream& out) {
  engine::World& world = game.world();
  game.start();
  const auto levels = player.solvable_levels();
  if (levels.empty()) {
    out << "autoplay: no level the built-in player can win yet; ran the start scene "
        << game.start_scene() << " for " << seconds_text(kShowcaseSeconds) << " s\n";
    run_headless_for(world, kShowcaseSeconds);
    return 0;
  }
  bool all_won = true;
  for (int level : levels) {
    const char* result = "stuck";
    std::string why;
    auto task = player.solve_level(level, why);
    // Counted in frames: the game's clocks stand still while an advertisement shows.
    long frames = 0;
    while (task && !world.app().quit_requested && frames * kHeadlessFrame < kLevelTimeout) {
      const PlayTask::State s = task->step(why);
      if (s == PlayTask::State::Done) {
        result = "won";
        break;
      }
      if (s == PlayTask::State::Failed) {
        result = "failed";
        break;
      }
      headless_frame(world);
      ++frames;
    }
    player.set_stick({0.0f, 0.0f});
    if (std::string(result) != "won") all_won = false;
    out << "level " << level << ": " << result << ", "
        << seconds_text(static_cast<double>(frames) * kHeadlessFrame) << " s, "
        << world.settings().get_int("TotalScore", 0) << " coins\n";
  }
  return all_won ? 0 : 1;
}

}  // namespace app
