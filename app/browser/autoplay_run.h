#pragma once
// The autoplay demo in the browser (?autoplay): the levels --autoplay plays, each set up as the
// level selection does, played by the autoplayer in real time while the page shows it. The page
// runs the frames, so this is a state machine stepped once before every frame, not a loop. It
// writes the same lines as --autoplay to standard output (the browser's console):
// "level N: won|failed|stuck, S s, C coins".

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplayer.h"

namespace app {

class Game;

class AutoplayRun {
 public:
  AutoplayRun(Game& game, std::ostream& out);
  ~AutoplayRun();

  // Before each frame: sets the autoplayer's inputs for it, or moves on to the next level.
  void before_frame();
  bool finished() const { return phase_ == Phase::Finished; }

 private:
  enum class Phase { Start, Loading, Playing, Finished };
  void next_level();
  void end_level(const char* result, std::string why);

  Game& game_;
  std::ostream& out_;
  Autoplayer player_;
  std::vector<int> levels_;
  std::size_t next_ = 0;
  Phase phase_ = Phase::Start;
  int level_ = 0;
  double seconds_ = 0;  // game time in this phase
  std::unique_ptr<PlayTask> task_;
};

}  // namespace app
