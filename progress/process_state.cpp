#include "progress/process_state.h"

#include "engine/world.h"

ProcessState& ProcessState::of(engine::World& world) {
  return world.process_record<ProcessState>();
}
