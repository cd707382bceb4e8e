#include "story/next_particles.h"

namespace {
constexpr const char* kSwitchOff = "switchOff";
}

void NextParticles::on_created() {
  register_method(kSwitchOff, [this] { object().set_active(false); });
}

void NextParticles::on_trigger_enter(engine::Collider& other) {
  (void)other;
  // Delayed calls due now run after the frame's physics steps.
  if (!is_invoking(kSwitchOff)) invoke(kSwitchOff, 0);
}
