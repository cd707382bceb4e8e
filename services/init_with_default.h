#pragma once
// Starts the analytics service when its object starts: the core first, then the consent check.
// It runs as a routine beside the game and never holds it up; events sent meanwhile still go
// to the service. The consent list is not used: the privacy gate is the game's own question.
// Until the player has accepted the privacy policy the service is not started: the start-up
// waits for the answer and runs in the frame the policy is accepted, as it would have when the
// object started.

#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace platform {
struct AnalyticsFailure;
}

class InitWithDefault : public engine::Component {
 protected:
  // Starts the start-up routine (once per start of this object), once the policy is accepted.
  void on_start() override;
  // Until then, looks for the answer once a frame.
  void on_frame() override;

 private:
  // A consent-check error is written to the log as the service words it and the routine ends;
  // any other failure ends the routine with one log line. Neither reaches the game.
  engine::Routine start_up();
  void report(const platform::AnalyticsFailure& failure);
  // Starts start_up if the policy is accepted.
  void start_if_accepted();

  bool started_ = false;
};
