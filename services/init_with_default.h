#pragma once
// Starts the analytics service when its object starts: the core first, then the consent check.
// It runs as a routine beside the game and never holds it up; events sent meanwhile still go
// to the service. The consent list is not used: the game asks the player nothing.

#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace platform {
struct AnalyticsFailure;
}

class InitWithDefault : public engine::Component {
 protected:
  // Starts the start-up routine (once per start of this object).
  void on_start() override;

 private:
  // A consent-check error is written to the log as the service words it and the routine ends;
  // any other failure ends the routine with one log line. Neither reaches the game.
  engine::Routine start_up();
  void report(const platform::AnalyticsFailure& failure);
};
