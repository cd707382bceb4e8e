#pragma once
// When the rating panel opens: sits on the success panel and, the third time in a run of the app
// that a success panel opens, shows the rating panel over it. Once per run, so a player who said
// "later" is not asked again until the next run.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class RatingPrompt : public engine::Component {
 public:
  engine::Ref<engine::Object> rateus;
  // Success panels seen in this run before the panel is offered.
  int after_successes = 3;

  // Process-wide, like LevelState: the count runs across scene loads for the whole run.
  static int successes_this_run() { return successes_; }
  static bool offered_this_run() { return offered_; }
  // Tests only: the values of a fresh process.
  static void reset_for_tests() {
    successes_ = 0;
    offered_ = false;
  }

 protected:
  // The success panel just opened.
  void on_enable() override;

 private:
  inline static int successes_ = 0;
  inline static bool offered_ = false;
};
