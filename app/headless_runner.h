#pragma once
// The headless frame loop: no window, no GL, no sound device. Every frame is exactly 1/60 s of
// game time and frames run back to back, as fast as the machine allows.

#include <iosfwd>

namespace engine {
class World;
}

namespace app {

class Game;

inline constexpr double kHeadlessFrame = 1.0 / 60.0;

// One headless frame. The local ad network's clock moves on by one frame first. While the app is
// in the background no game frame runs and the game's clocks stand still, as on a phone; only
// the main queue is drained, so what was handed over (web completions, the Android UI thread,
// the ad network's notifications and its resume) still arrives, in order.
void headless_frame(engine::World& world);

// Runs headless frames for `seconds` of frame time, or until the game asks to quit. Returns
// the number of frames run.
long run_headless_for(engine::World& world, double seconds);

// The plain `--headless` run: starts the game, runs `seconds` of frame time (or until the game
// quits) and writes one line per scene that was loaded, with the time it came, then a summary
// line. Returns the exit code.
int run_headless_demo(Game& game, double seconds, std::ostream& out);

}  // namespace app
