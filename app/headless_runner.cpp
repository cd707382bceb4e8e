#include "app/headless_runner.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "app/frame_pass.h"
#include "app/game.h"
#include "app/stop_signals.h"
#include "engine/world.h"

namespace app {

namespace {

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

}  // namespace

void headless_frame(engine::World& world) {
  run_pass(world, kHeadlessFrame);
  // A stop signal ends the run once this frame is done and saved.
  if (stop_signal() != 0) world.app().quit();
}

long run_headless_for(engine::World& world, double seconds) {
  // Rounding absorbs division error: 5 s gives 300 frames, 0.01 s gives 0.6 and so 1, and a
  // negative time gives a count the loop does not enter.
  const long frames = std::lround(seconds / kHeadlessFrame);
  long n = 0;
  while (n < frames && !world.app().quit_requested) {
    headless_frame(world);
    ++n;
  }
  return n;
}

int run_headless_demo(Game& game, double seconds, std::ostream& out) {
  engine::World& world = game.world();
  // The listener's owner is only a lifetime token: a component on no object that the world
  // never runs, living as long as this run.
  engine::Component token;
  int loads = 0;
  long frames = 0;
  world.on_scene_loaded(token, [&](engine::Scene& scene, engine::LoadMode mode) {
    ++loads;
    out << "scene " << scene.name() << " loaded"
        << (mode == engine::LoadMode::Additive ? " (additive)" : "") << " at "
        << seconds_text(static_cast<double>(frames) * kHeadlessFrame) << " s\n";
  });
  game.start();
  const long total = std::lround(seconds / kHeadlessFrame);
  while (frames < total && !world.app().quit_requested) {
    // Counted before the frame runs, so a load inside the first frame prints 0.02 s, while one
    // announced during start() prints 0.00.
    ++frames;
    headless_frame(world);
  }
  engine::Scene* active = world.active_scene();
  out << "ran " << frames << " frames ("
      << seconds_text(static_cast<double>(frames) * kHeadlessFrame) << " s), " << loads
      << (loads == 1 ? " scene load" : " scene loads") << ", active scene "
      << (active ? active->name() : std::string("none"))
      << (world.app().quit_requested ? ", quit requested" : "") << "\n";
  return 0;
}

}  // namespace app
