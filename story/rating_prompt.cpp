#include "story/rating_prompt.h"

#include "story/story_process_state.h"

void RatingPrompt::on_enable() {
  auto& run = StoryProcessState::of(world()).RatingPrompt;
  ++run.successes;
  if (run.offered || run.successes < after_successes || !rateus) return;
  run.offered = true;
  rateus->set_active(true);
}
