#pragma once
// One pass of the outer loop, the same in a window and headless: the desktop shell and the
// headless runner differ only in the steps they hand it. In order:
//   1 input: the window's events and the driver's hook (headless: nothing; the driver hands its
//     inputs to the world before the pass)
//   2 the ad network's clock moves on by dt: it runs while an advertisement holds the game in the
//     background
//   3 the game frame (World::update, which delivers the main queue first) - or, while the app is
//     in the background, only the main queue, so what was handed over (web completions, the
//     Android UI thread, the ad network's notifications and its resume) still arrives, in order,
//     while the game's clocks stand still
//   4 drawing, when there is a window (in the background too: the advertisement in front), then
//     the world's draw hook after a game frame
//   5 end of frame (World::end_frame: destructions, scene loads, settings), after a game frame

#include <functional>

namespace engine {
class World;
}

namespace app {

struct PassSteps {
  // Step 1. False: the loop is to stop (the window closed); the pass ends there.
  std::function<bool()> input;
  // Step 4, with the game frame's scaled time step (0 in the background).
  std::function<void(float game_dt)> draw;
};

enum class PassResult { Stopped, GameFrame, Background };

PassResult run_pass(engine::World& world, double dt, const PassSteps& steps = {});

}  // namespace app
