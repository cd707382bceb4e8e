#include "services/services_process_state.h"

#include "engine/world.h"

ServicesProcessState& ServicesProcessState::of(engine::World& world) {
  return world.process_record<ServicesProcessState>();
}
