#pragma once
// A level's time limit: once the player has started the level it counts down in scaled time (so
// pause and the failure panels stop it) and shows what is left on a HUD text; at zero it has the
// catalogue fail the level. Once the level's success sequence has begun it stops for good, so a
// won level never fails.

#include <array>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "progress/progress_store.h"

class LevelManager;

class LevelTimer : public engine::Component {
 public:
  engine::Ref<LevelManager> catalogue;
  // Shows the time left as "m:ss"; optional.
  engine::Ref<engine::Text> display;
  // Seconds for level n at index n - 1. A limit of 0 or less means no limit.
  std::array<float, kLevelCount> limits{};
  // The display turns to this colour in the last `warning_seconds`.
  float warning_seconds = 15.0f;
  engine::Color normal_color{1, 1, 1, 1};
  engine::Color warning_color{1.0f, 0.35f, 0.3f, 1};

  // Starts the countdown of LevelState.CurrentLevel's limit. Only the first call of a visit
  // counts; a level without a limit (or no level) never starts one.
  void begin();
  bool running() const { return running_; }
  // Ran out and asked for the failure window.
  bool expired() const { return expired_; }
  float remaining() const { return remaining_; }

  // "m:ss" of `seconds`, rounded up so that 0:00 shows only at the very end.
  static std::string format(float seconds);

 protected:
  void on_frame() override;

 private:
  void show();

  bool begun_ = false;
  bool running_ = false;
  bool expired_ = false;
  float remaining_ = 0;
};
