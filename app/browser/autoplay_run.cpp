/*
 * Plays a fixed list of levels one after another, advancing a little before each frame.
 * next_level() stores the level's number and loads the loading scene, before_frame() waits for the
 * house and then steps the level's task, and end_level() reports the result and calls next_level()
 * again until the list is used up. seconds_ serves both the loading and the playing phase and
 * starts from 0 in each.
 */
#include "app/browser/autoplay_run.h"

#include <cstdio>
#include <ostream>

#include "app/autoplay.h"
#include "app/game.h"
#include "content/house/main_scene.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "story/progress_store.h"

namespace app {

namespace {

// How long the loading screen may take to bring the house in.
constexpr double kLoadSeconds = 10;

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

}  // namespace

// levels_ is filled by asking player_, so player_ has to stay declared before it in the class.
AutoplayRun::AutoplayRun(Game& game, std::ostream& out)
    : game_(game), out_(out), player_(game.world()), levels_(player_.solvable_levels()) {}

AutoplayRun::~AutoplayRun() = default;

void AutoplayRun::before_frame() {
  engine::World& world = game_.world();
  // Counted in game time, which stands still while an advertisement shows.
  const double dt = world.time().dt;
  switch (phase_) {
    case Phase::Start: {
      std::string list;
      for (int level : levels_) list += (list.empty() ? "" : ", ") + std::to_string(level);
      out_ << "autoplay: playing the levels the built-in player has a way through: "
           << (list.empty() ? "none" : list) << std::endl;
      next_level();
      return;
    }
    case Phase::Loading:
      seconds_ += dt;
      if (world.find_loaded_scene(content::kMainScene)) {
        // The house has had its first frame: the level is being set up.
        std::string why;
        // A route is found here, because levels_ holds only levels that solvable_levels() took
        // from the same routes.
        task_ = player_.solve_level(level_, why);
        phase_ = Phase::Playing;
        seconds_ = 0;
      } else if (seconds_ > kLoadSeconds) {
        end_level("stuck", "the house did not load");
      }
      return;
    case Phase::Playing: {
      seconds_ += dt;
      std::string why;
      const PlayTask::State s = task_->step(why);
      // The task's own result comes before the time limit, so a win on the very frame that passes
      // the limit still counts.
      if (s == PlayTask::State::Done) {
        end_level("won", "");
      } else if (s == PlayTask::State::Failed) {
        end_level("failed", why);
      } else if (seconds_ > kLevelTimeout) {
        end_level("stuck", "not won within " + seconds_text(kLevelTimeout) + " s");
      }
      return;
    }
    case Phase::Finished:
      return;
  }
}

void AutoplayRun::next_level() {
  if (next_ >= levels_.size()) {
    phase_ = Phase::Finished;
    out_ << "autoplay: done" << std::endl;
    return;
  }
  level_ = levels_[next_++];
  engine::World& world = game_.world();
  // The stored number counts from 0: level 1 is written as 0. It has to be written before the
  // scene load that follows.
  ProgressStore::write(world.settings(), kLevelKey, level_ - 1);
  world.load_scene("Loading");
  phase_ = Phase::Loading;
  seconds_ = 0;
}

// Dropping the task does not let go of the stick, so that is done here. phase_ must still be the
// old one when the time is worked out: a level that never loaded reports 0.0 s.
void AutoplayRun::end_level(const char* result, std::string why) {
  engine::World& world = game_.world();
  player_.set_stick({0.0f, 0.0f});
  task_.reset();
  if (!why.empty())
    world.log().write("autoplay: level " + std::to_string(level_) + " " + result + ": " + why);
  const double played = phase_ == Phase::Playing ? seconds_ : 0;
  out_ << "level " << level_ << ": " << result << ", " << seconds_text(played) << " s, "
       << world.settings().get_int("TotalScore", 0) << " coins" << std::endl;
  next_level();
}

}  // namespace app
