/*
 * Runs one pass of the loop with the caller's optional steps and tells which kind of pass it was.
 */
#include "app/frame_pass.h"

#include "engine/world.h"
#include "platform/ads/local_ad_network.h"

namespace app {

PassResult run_pass(engine::World& world, double dt, const PassSteps& steps) {
  if (steps.input && !steps.input()) return PassResult::Stopped;
  if (auto* ads = world.find_service<platform::LocalAdNetwork>()) ads->advance(dt);
  if (world.in_background()) {
    world.main_queue().drain();
    if (steps.draw) steps.draw(0.0f);
    return PassResult::Background;
  }
  world.update(dt);
  // Read after update, so drawing gets this frame's step rather than the raw dt.
  if (steps.draw) steps.draw(static_cast<float>(world.time().dt));
  if (world.draw_hook) world.draw_hook();
  world.end_frame();
  return PassResult::GameFrame;
}

}  // namespace app
