#include "app/autoplay.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "app/autoplayer.h"
#include "app/front_end_road.h"
#include "app/game.h"
#include "app/headless_runner.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "progress/characters.h"
#include "progress/progress_store.h"

namespace app {

namespace {

// The shop's best character, its last (progress/characters.h).
constexpr int kLastCharacter = kCharacterCount - 1;

std::string fixed(double value, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

}  // namespace

// Both clocks are read before start(), so the summary covers the start-up too. Game time is kept
// as a difference because the world's clock need not begin at 0.
AutoplayRun::AutoplayRun(Game& game, Autoplayer& player, std::ostream& out)
    : game_(game),
      player_(player),
      out_(out),
      wall_start_(std::chrono::steady_clock::now()),
      game_start_(game.world().time().unscaled_time) {
  game_.start();
  begin(Phase::Menu);
}

AutoplayRun::~AutoplayRun() = default;

void AutoplayRun::begin(Phase phase) {
  phase_ = phase;
  std::string why;
  switch (phase) {
    case Phase::Menu:
      task_ = pass_main_menu(player_);
      break;
    case Phase::Shop:
      task_ = visit_shop(player_, chosen_);
      break;
    case Phase::OpenLevel:
      level_start_time_ = game_.world().time().unscaled_time;
      attempts_ = 0;
      task_ = open_level(player_, level_);
      break;
    case Phase::Level:
      ++attempts_;
      task_ = player_.solve_level(level_, why);
      if (!task_) level_lost(why);
      break;
    case Phase::Restart:
      task_ = restart_level(player_);
      break;
    case Phase::Leave:
      to_shop_ = chosen_ < kLastCharacter && level_ < kLevelCount;
      task_ = leave_success(player_, true, to_shop_);
      break;
    case Phase::Over:
      task_.reset();
      break;
  }
}

bool AutoplayRun::step() {
  if (phase_ == Phase::Over) return false;
  engine::World& world = game_.world();
  if (world.app().quit_requested) {
    world.log().write("autoplay: the game quit");
    finish();
    return false;
  }
  if (phase_ == Phase::Level && level_seconds() > kLevelTimeout) {
    world.log().write("autoplay: level " + std::to_string(level_) + " not won within " +
                      fixed(kLevelTimeout, 0) + " s");
    say_level("stuck");
    finish();
    return false;
  }
  // What covers the game first: a rewarded video runs to its reward, anything else is closed.
  switch (player_.covered()) {
    case Autoplayer::Cover::Counting:
      ++frames_;
      return true;
    case Autoplayer::Cover::Closable:
      player_.close_cover();
      ++frames_;
      return true;
    case Autoplayer::Cover::None:
      break;
  }

  std::string why;
  const PlayTask::State state = task_->step(why);
  if (state == PlayTask::State::Failed) {
    if (phase_ == Phase::Level || phase_ == Phase::Restart) {
      level_lost(why);
    } else if (phase_ == Phase::Leave && level_ == kLevelCount) {
      // Every level is won already: the last success panel not left changes nothing of that.
      world.log().write("autoplay: after level " + std::to_string(level_) + ": " + why);
      finish();
    } else {
      // Leaving a won level's panel is already on the way to the next one, which is the one
      // that got stuck (its line, not a second one for the level just won).
      if (phase_ == Phase::Leave) {
        ++level_;
        level_start_time_ = world.time().unscaled_time;
      }
      world.log().write("autoplay: on the way to level " + std::to_string(level_) + ": " + why);
      say_level("stuck");
      finish();
    }
  } else if (state == PlayTask::State::Done) {
    switch (phase_) {
      case Phase::Menu:
        begin(Phase::Shop);
        break;
      case Phase::Shop:
        begin(Phase::OpenLevel);
        break;
      case Phase::OpenLevel:
      case Phase::Restart:
        begin(Phase::Level);
        break;
      case Phase::Level:
        level_won();
        break;
      case Phase::Leave:
        if (level_ == kLevelCount) {
          finish();
        } else {
          ++level_;
          begin(to_shop_ ? Phase::Shop : Phase::OpenLevel);
        }
        break;
      case Phase::Over:
        break;
    }
  }
  if (phase_ == Phase::Over) return false;
  ++frames_;
  return true;
}

double AutoplayRun::level_seconds() const {
  return game_.world().time().unscaled_time - level_start_time_;
}

void AutoplayRun::say_level(const char* result) {
  out_ << "level " << level_ << ": " << result << ", " << fixed(level_seconds(), 1) << " s, "
       << ProgressStore::read(game_.world().settings(), kTotalScoreKey) << " coins\n";
  // Each line as it happens, also into a pipe: whoever watches sees how far the game has come.
  out_.flush();
}

// Counts the win before the panel is left, so failing to leave it after the last level does not
// change the exit code.
void AutoplayRun::level_won() {
  say_level("won");
  ++won_;
  begin(Phase::Leave);
}

void AutoplayRun::level_lost(const std::string& why) {
  const bool lost = player_.shows("failed") || player_.shows("failSkip");
  game_.world().log().write("autoplay: level " + std::to_string(level_) + " attempt " +
                            std::to_string(attempts_) + (lost ? " lost: " : " stuck: ") + why);
  // Attempts 1 and 2 lead to a restart; losing attempt 3 ends the whole run, not just this level.
  if (attempts_ < kLevelAttempts && phase_ == Phase::Level) {
    begin(Phase::Restart);
    return;
  }
  say_level(lost ? "failed" : "stuck");
  finish();
}

void AutoplayRun::finish() {
  begin(Phase::Over);
  const double game_seconds = game_.world().time().unscaled_time - game_start_;
  const double wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
  out_ << "autoplay: " << won_ << " of " << kLevelCount << " levels won, " << fixed(game_seconds, 1)
       << " s of game time in " << fixed(wall_seconds, 2) << " s of wall time, "
       << (wall_seconds > 0 ? fixed(game_seconds / wall_seconds, 0) : "-") << "x real time\n";
  out_.flush();
}

int run_autoplay(Game& game, Autoplayer& player, std::ostream& out) {
  AutoplayRun run(game, player, out);
  while (run.step()) headless_frame(game.world());
  return run.exit_code();
}

}  // namespace app
