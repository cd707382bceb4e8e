#pragma once
// The --autoplay run: the autoplayer plays the whole game from the start scene as a player
// would, through the front end: the privacy gate, the start-up bar, the main menu, the shop (each
// character after the first bought as soon as the coins shown allow, or taken once the story
// gives it, and each played), the level selection and every level in order, each along the
// route its level publishes; on every success panel it asks for the doubled reward's video. A
// full-screen advertisement is closed at once, a rewarded video watched to its reward first. A
// level that is lost or gets stuck is started again, twice at most.
//
// It prints one line per level, "level N: won|failed|stuck, S s, C coins" (S the game seconds
// from the tap on its icon to its success panel, C the coins then), and a last line with the
// levels won, the game time, the wall time and how many times faster than real time it ran.
// Why a level was not won goes to the log.
//
// The run advances one frame at a time: whoever runs the frames calls step() before each one,
// so a loop that the platform drives (a browser's animation frame) can run it as well as
// run_autoplay's own loop.

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "progress/levels.h"

namespace app {

class Autoplayer;
class Game;
class PlayTask;

// Seconds of game time a level may take, restarts included, before it counts as stuck.
inline constexpr double kLevelTimeout = 600;
// How often a level is played at most.
inline constexpr int kLevelAttempts = 3;

class AutoplayRun {
 public:
  // Starts the game (its start scene) if it has not started.
  AutoplayRun(Game& game, Autoplayer& player, std::ostream& out);
  ~AutoplayRun();
  AutoplayRun(const AutoplayRun&) = delete;
  AutoplayRun& operator=(const AutoplayRun&) = delete;

  // Sets the inputs of the next frame. False once the run is over (and its summary written):
  // run no more frames for it.
  bool step();
  // 0 when every level was won, else 1.
  int exit_code() const { return won_ == kLevelCount ? 0 : 1; }
  int levels_won() const { return won_; }
  // Frames run so far.
  long frames() const { return frames_; }

 private:
  enum class Phase { Menu, Shop, OpenLevel, Level, Restart, Leave, Over };

  void begin(Phase phase);
  void level_won();
  void level_lost(const std::string& why);
  void finish();
  void say_level(const char* result);
  double level_seconds() const;

  Game& game_;
  Autoplayer& player_;
  std::ostream& out_;
  std::chrono::steady_clock::time_point wall_start_;
  Phase phase_ = Phase::Menu;
  std::unique_ptr<PlayTask> task_;
  long frames_ = 0;
  int level_ = 1;
  int won_ = 0;
  int attempts_ = 0;
  // Game time (the frames' steps, whatever the time scale: headless each is 1/60 s; in a
  // window or a page, the real time it took) when the run and the level began.
  double game_start_ = 0;
  double level_start_time_ = 0;
  // The character the shop gave last (0, 1 or 2), and whether to go back for a better one.
  int chosen_ = 0;
  bool to_shop_ = false;
};

// Runs the whole autoplay headless with its own frame loop. Returns the exit code.
int run_autoplay(Game& game, Autoplayer& player, std::ostream& out);

}  // namespace app
