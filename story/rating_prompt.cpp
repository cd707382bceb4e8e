#include "story/rating_prompt.h"

void RatingPrompt::on_enable() {
  ++successes_;
  if (offered_ || successes_ < after_successes || !rateus) return;
  offered_ = true;
  rateus->set_active(true);
}
