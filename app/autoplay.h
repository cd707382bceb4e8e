#pragma once
// The --autoplay run: after the start scene comes up, the autoplayer plays every level whose
// route plays it to the end, each set up as the level selection sets a level up (its index
// stored, then the loading screen), and reports one line per level:
// "level N: won|failed|stuck, S s, C coins". Why a level was not won goes to the log.

#include <iosfwd>

namespace app {

class Autoplayer;
class Game;

// Seconds of game time a level may take before it counts as stuck.
inline constexpr double kLevelTimeout = 600;

// Runs headless. Returns 0 only if every level was won; with no level to play it says so, runs
// the start scene for a few seconds to show the game comes up, and returns 0.
int run_autoplay(Game& game, Autoplayer& player, std::ostream& out);

}  // namespace app
