#include "story/story_process_state.h"

#include "engine/world.h"

StoryProcessState& StoryProcessState::of(engine::World& world) {
  return world.process_record<StoryProcessState>();
}
