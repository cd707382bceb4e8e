#include "player/player_process_state.h"

#include "engine/world.h"

PlayerProcessState& PlayerProcessState::of(engine::World& world) {
  return world.process_record<PlayerProcessState>();
}
