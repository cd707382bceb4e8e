#include "story/level_timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/world.h"
#include "progress/process_state.h"
#include "story/level_manager.h"

void LevelTimer::begin() {
  if (begun_) return;
  begun_ = true;
  const int level = ProcessState::of(world()).LevelState.CurrentLevel;
  if (level < 1 || level > kLevelCount) return;
  const float limit = limits[static_cast<std::size_t>(level - 1)];
  // Written as a negation so that a NaN limit also counts as none.
  if (!(limit > 0)) return;
  remaining_ = limit;
  running_ = true;
  show();
}

void LevelTimer::on_frame() {
  if (!running_) return;
  // Tested before time is taken off, so a success already begun wins over a limit ending this
  // frame.
  if (catalogue && catalogue->success_started()) {
    running_ = false;
    return;
  }
  remaining_ -= static_cast<float>(world().time().dt);
  if (remaining_ <= 0) {
    remaining_ = 0;
    running_ = false;
    expired_ = true;
    show();
    if (catalogue) catalogue->failwindow();
    return;
  }
  show();
}

void LevelTimer::show() {
  if (!display) return;
  display->text = format(remaining_);
  display->color = remaining_ <= warning_seconds ? warning_color : normal_color;
}

std::string LevelTimer::format(float seconds) {
  // The clock shows at most 99:59; a longer (or endless) limit would not fit it anyway.
  constexpr float kLongest = 99 * 60 + 59;
  // 12.1 becomes 13 and shows as 0:13; 75 shows as 1:15. Capping before the cast keeps an infinite
  // value from overflowing the int.
  const int whole = seconds > 0 ? static_cast<int>(std::ceil(std::min(seconds, kLongest))) : 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", whole / 60, whole % 60);
  return buf;
}
