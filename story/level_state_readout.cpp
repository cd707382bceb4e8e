#include "story/level_state_readout.h"

#include "engine/world.h"
#include "platform/automation.h"
#include "progress/process_state.h"

void publish_level_state(engine::World& world) {
  // Captures the world by reference: it must outlive the registered callback.
  world.service<platform::Automation>().provide_state(platform::Automation::kLevelState, [&world] {
    const LevelState& s = ProcessState::of(world).LevelState;
    return platform::StateFields{
        {"level", s.level},         {"failCounter", static_cast<int>(s.failCounter)},
        {"needarrow", s.needarrow}, {"bike", s.bike},
        {"vehicle", s.vehicle},     {"CurrentLevel", static_cast<int>(s.CurrentLevel)},
        {"pointer", s.pointer},
    };
  });
}
