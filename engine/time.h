#pragma once
// Frame time. Scaled time is what game timers use; pause is time scale 0.

#include <cstdint>

namespace engine {

struct Time {
  static constexpr double kFixedStep = 0.02;  // physics step, in scaled seconds
  static constexpr int kMaxStepsPerFrame = 8;

  double unscaled_dt = 0;    // this frame's real step
  double dt = 0;             // unscaled_dt * time_scale
  double time_scale = 1;     // >= 0
  double time = 0;           // scaled clock
  double unscaled_time = 0;  // real clock
  double fixed_time = 0;     // scaled clock of physics steps
  std::uint64_t frame = 0;   // number of the frame running now (1 for the first)
  bool in_physics_step = false;

  float delta_time() const {
    return in_physics_step ? static_cast<float>(kFixedStep) : static_cast<float>(dt);
  }
};

}  // namespace engine
