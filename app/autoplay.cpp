#include "app/autoplay.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "app/autoplayer.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "content/house/main_scene.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "story/progress_store.h"

namespace app {

namespace {

constexpr double kShowcaseSeconds = 3;
// How long the loading screen may take to bring the house in.
constexpr double kLoadSeconds = 10;

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

std::string level_list(const std::vector<int>& levels) {
  std::string out;
  for (int level : levels) out += (out.empty() ? "" : ", ") + std::to_string(level);
  return out;
}

// Sets level `level` up as the level selection does (its index stored, then the loading screen,
// which brings the house in) and runs frames until the house has had its first frame. False when
// the house does not come.
bool set_up_level(engine::World& world, int level) {
  ProgressStore::write(world.settings(), kLevelKey, level - 1);
  world.load_scene("Loading");
  headless_frame(world);  // the loading screen replaces whatever was there
  for (long frames = 0; frames * kHeadlessFrame < kLoadSeconds; ++frames) {
    const bool in = world.find_loaded_scene(content::kMainScene) != nullptr;
    headless_frame(world);
    if (in) return true;
  }
  return false;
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
  out << "autoplay: playing the levels the built-in player has a way through: "
      << level_list(levels) << "\n";
  bool all_won = true;
  for (int level : levels) {
    const char* result = "stuck";
    std::string why;
    // Counted in frames: the game's clocks stand still while an advertisement shows.
    long frames = 0;
    auto task = set_up_level(world, level) ? player.solve_level(level, why) : nullptr;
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
    if (std::string(result) != "won") {
      all_won = false;
      if (task && why.empty()) why = "not won within " + seconds_text(kLevelTimeout) + " s";
      world.log().write("autoplay: level " + std::to_string(level) + " " + result + ": " +
                        (!task && why.empty() ? "the house did not load" : why));
    }
    out << "level " << level << ": " << result << ", "
        << seconds_text(static_cast<double>(frames) * kHeadlessFrame) << " s, "
        << world.settings().get_int("TotalScore", 0) << " coins\n";
  }
  return all_won ? 0 : 1;
}

}  // namespace app
