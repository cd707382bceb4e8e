#include "app/frame_pacer.h"

#include <algorithm>

namespace app {

void FramePacer::set_refresh_rate(double hz) {
  const double rate = hz > 0 ? hz : kDefaultRefresh;
  if (rate == refresh_) return;
  refresh_ = rate;
  // Another display: whether its swaps wait is judged afresh.
  display_waits_ = false;
  waiting_swaps_ = judged_ = 0;
}

void FramePacer::set_display_waits() {
  max_fps_ = -1;
  display_waits_ = true;
}

void FramePacer::set_max_fps(int fps) {
  max_fps_ = fps;
}

double FramePacer::interval() const {
  if (max_fps_ == 0) return 0;
  return max_fps_ > 0 ? 1.0 / max_fps_ : refresh_interval();
}

void FramePacer::set_divider(int n) {
  divider_ = std::clamp(n, 1, kMaxDivider);
}

bool FramePacer::pacing() const {
  if (max_fps_ >= 0) return max_fps_ > 0;
  return !display_waits_;
}

void FramePacer::pass_begins() {
  const double now = clock_.now();
  last_pass_showed_ = this_pass_showed_;
  this_pass_showed_ = false;
  held_ = false;
  if (!started_) {
    started_ = true;
    pass_ = now;
    // As if the last frame was shown long ago: the first one is due at once.
    slot_ = now - refresh_interval() * (kMaxDivider + 1);
    return;
  }
  // On the grid when it came when it was due (a wait may end a little late); off it when an
  // event cut the wait short, or the last pass ran long.
  const double expected = last_pass_showed_ ? slot_ : next_pass_;
  const double step = interval() > 0 ? interval() : refresh_interval();
  pass_ = now >= expected && now - expected < step / 2 ? expected : now;
}

bool FramePacer::draw_due() const {
  if (interval() <= 0) return true;
  const double step = interval();
  // This pass's frame would be shown a step on (held to the grid), or at once if later.
  return pass_ + step >= slot_ + divider_ * step - step / 2;
}

double FramePacer::wait_until(double when) {
  const double start = clock_.now();
  double left = when - start;
  if (left > kEarly) clock_.sleep(left - kEarly);
  while (when - clock_.now() > kSpin + kNap) clock_.sleep(kNap);
  while (clock_.now() < when) clock_.yield();
  return std::max(0.0, clock_.now() - start);
}

double FramePacer::hold_until_slot() {
  const double step = interval() > 0 ? interval() : refresh_interval();
  target_ = slot_ + divider_ * step;
  double waited = 0;
  if (pacing() && clock_.now() < target_) {
    waited = wait_until(target_);
    held_ = true;
  }
  show_at_ = clock_.now();
  return waited;
}

void FramePacer::shown() {
  const double now = clock_.now();
  const double step = interval() > 0 ? interval() : refresh_interval();
  if (held_ && max_fps_ < 0 && !display_waits_) {
    // Swapped at its slot: one that waits for the display waits for its next refresh. Judged
    // all along, a window of frames at a time: where the display's refresh sits just after the
    // slots a swap that waits comes back soon, but a display whose rate is not quite the one it
    // says soon moves away from them.
    if (now - show_at_ >= 0.25 * refresh_interval()) ++waiting_swaps_;
    if (++judged_ == kJudged) {
      display_waits_ = waiting_swaps_ >= kWaitingSwaps;
      judged_ = waiting_swaps_ = 0;
    }
  }
  if (!pacing())
    slot_ = now;  // the display's own refresh
  else if (held_ || show_at_ - target_ < step / 2)
    slot_ = target_;  // on time, or late by a little: the grid holds
  else
    slot_ = show_at_;  // late: the grid starts again here
  this_pass_showed_ = true;
  ++shown_count_;
}

double FramePacer::next_pass() {
  const double step = interval() > 0 ? interval() : refresh_interval();
  next_pass_ = pass_ + step;
  return next_pass_;
}

}  // namespace app
