#include "story/rating_prompt.h"

#include "progress/process_state.h"

void RatingPrompt::on_enable() {
  auto& run = ProcessState::of(world()).RatingPrompt;
  ++run.successes;
  if (run.offered || run.successes < after_successes || !rateus) return;
  run.offered = true;
  rateus->set_active(true);
}
