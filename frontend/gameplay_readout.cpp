#include "frontend/gameplay_readout.h"

#include "engine/world.h"
#include "frontend/gameplay.h"
#include "platform/automation.h"

void publish_gameplay_count(engine::World& world) {
  world.service<platform::Automation>().provide_state(platform::Automation::kGameplayCount, [] {
    return platform::StateFields{{"count", static_cast<int>(gameplay::count)}};
  });
}
