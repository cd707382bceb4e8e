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

// One headless pass of the outer loop (app/frame_pass.h) with no input and no drawing: the ad
// network's clock, then a game frame of 1/60 s, or only the main queue while the app is in the
// background, as on a phone.
void headless_frame(engine::World& world);

// Runs headless frames for `seconds` of frame time, or until the game asks to quit. Returns
// the number of frames run.
long run_headless_for(engine::World& world, double seconds);

// The plain `--headless` run: starts the game, runs `seconds` of frame time (or until the game
// quits) and writes one line per scene that was loaded, with the time it came, then a summary
// line. Returns the exit code.
int run_headless_demo(Game& game, double seconds, std::ostream& out);

}  // namespace app
