#include "engine/world.h"

#include <cmath>

#include "engine/settings.h"

namespace engine {

namespace {
// Slack for times built up from many small steps. Ten additions of 0.1 give 0.9999999999999999, so
// without it a wait of one second would end a frame late.
constexpr double kTimeEpsilon = 1e-7;
}

World::World() : settings_(std::make_unique<Settings>()) {}

World::~World() {
  // Tear down in a fixed order: routines first (their frames may hold Refs), then scenes.
  scheduler_.clear();
  objects_.unload_all();
  flush_settings();
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::frame(double dt) {
  update(dt);
  if (draw_hook) draw_hook();
  end_frame();
}

void World::update(double dt) {
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  ++time_.frame;
  time_.unscaled_dt = dt;
  time_.dt = dt * time_.time_scale;
  time_.time += time_.dt;
  time_.unscaled_time += dt;

  services_.for_each([](Service& s) { s.on_frame_begin(); });
  main_queue_.drain();
  hooks_.run_pending_starts();
  run_physics_steps();
  hooks_.run_pending_starts();
  hooks_.run_frame_hooks();
  scheduler_.run_routines();
  scheduler_.run_delayed_calls();
  services_.for_each([&](Service& s) { s.on_animate(time_.dt); });
  hooks_.run_late_frame_hooks();
  services_.for_each([](Service& s) { s.on_frame_end(); });
}

void World::end_frame() {
  objects_.flush_destroyed();
  objects_.run_scene_loads();
  flush_settings();
}

void World::set_time_scale(double scale) {
  if (!(scale >= 0) || !std::isfinite(scale)) scale = 0;
  if (scale != time_.time_scale) picture_.raise();
  time_.time_scale = scale;
}

void World::run_physics_steps() {
  if (time_.time_scale <= 0) return;
  physics_accumulator_ += time_.dt;
  int steps = 0;
  while (physics_accumulator_ + kTimeEpsilon >= Time::kFixedStep) {
    if (steps == Time::kMaxStepsPerFrame) {
      physics_accumulator_ = 0;  // too far behind: drop the backlog rather than spiral
      break;
    }
    physics_accumulator_ -= Time::kFixedStep;
    time_.fixed_time += Time::kFixedStep;
    time_.in_physics_step = true;
    // Components added by a hook join from the next step.
    hooks_.run_physics_step_hooks();
    services_.for_each([](Service& s) { s.on_physics_step(Time::kFixedStep); });
    time_.in_physics_step = false;
    ++steps;
  }
}

// ---------------------------------------------------------------------------------------------
// Components

void World::component_attached(Component& c) {
  hooks_.add(c);
  Object& o = c.object();
  if (o.active_in_hierarchy() && !o.destroying()) {
    c.created_ = true;
    c.on_created();
    c.update_live();
  }
}

void World::component_live_changed(Component& c) {
  picture_.raise();
  hooks_.queue_start(c);
}

// ---------------------------------------------------------------------------------------------
// App pause

void World::send_app_pause(bool paused) {
  in_background_ = paused;
  // A phone may end a backgrounded app without warning: what was stored must be on disk now.
  if (paused) flush_settings();
  hooks_.send_app_pause(paused);
}

// ---------------------------------------------------------------------------------------------
// Settings

void World::set_settings(std::unique_ptr<Settings> settings) {
  // A null pointer is ignored, so the settings in use are never replaced by nothing.
  if (settings) settings_ = std::move(settings);
}

void World::flush_settings() {
  // Called every frame, so it writes only when something has changed.
  if (settings_ && settings_->dirty()) settings_->save();
}

}  // namespace engine
