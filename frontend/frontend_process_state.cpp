#include "frontend/frontend_process_state.h"

#include "engine/world.h"

FrontendProcessState& FrontendProcessState::of(engine::World& world) {
  return world.process_record<FrontendProcessState>();
}
