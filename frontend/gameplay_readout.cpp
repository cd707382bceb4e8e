#include "frontend/gameplay_readout.h"

#include "engine/world.h"
#include "platform/automation.h"
#include "progress/process_state.h"

void publish_gameplay_count(engine::World& world) {
  world.service<platform::Automation>().provide_state(
      platform::Automation::kGameplayCount, [&world] {
        return platform::StateFields{
            {"count", static_cast<int>(ProcessState::of(world).gameplay.count)}};
      });
}
