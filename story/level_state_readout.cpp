#include "story/level_state_readout.h"

#include "engine/world.h"
#include "platform/automation.h"
#include "story/level_state.h"

void publish_level_state(engine::World& world) {
  world.service<platform::Automation>().provide_state(platform::Automation::kLevelState, [] {
    return platform::StateFields{
        {"level", LevelState::level},
        {"failCounter", static_cast<int>(LevelState::failCounter)},
        {"needarrow", LevelState::needarrow},
        {"bike", LevelState::bike},
        {"vehicle", LevelState::vehicle},
        {"CurrentLevel", static_cast<int>(LevelState::CurrentLevel)},
        {"pointer", LevelState::pointer},
    };
  });
}
