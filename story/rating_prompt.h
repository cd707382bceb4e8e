#pragma once
// When the rating panel opens: sits on the success panel and, the third time in a run of the app
// that a success panel opens, shows the rating panel over it. Once per run, so a player who said
// "later" is not asked again until the next run. The count and the once-flag are process-wide
// (StoryProcessState's RatingPrompt): they run across scene loads for the whole run.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class RatingPrompt : public engine::Component {
 public:
  engine::Ref<engine::Object> rateus;
  // Success panels seen in this run before the panel is offered.
  int after_successes = 3;

 protected:
  // The success panel just opened.
  void on_enable() override;
};
