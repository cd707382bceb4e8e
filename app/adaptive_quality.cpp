#include "app/adaptive_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/quality.h"

namespace app {

namespace {

// Roughly what each rung costs against the cheapest full-size one, as measured in the house on
// a software rasteriser with two cores (where stretching a smaller picture saves little): a
// guess to jump by until a rung has been measured on this machine.
constexpr double kRelativeCost[] = {3.4, 2.2, 1.0, 0.95, 0.9, 0.85, 0.8};

constexpr int kSettleFrames = 2;  // let go after a change: new maps and programs are made
constexpr int kWindow = 30;       // frames looked at for a step down
constexpr int kSlowInWindow = 8;  // this many slow ones in the window step down
constexpr int kRoomFrames = 120;  // frames of room before a step up
constexpr std::uint64_t kCostMemoryFrames = 1800;  // a slow rung is tried again after this, and
                                                   // twice as long after each failure
constexpr double kVsyncBand = 0.04;  // frames within this share of the budget are held by vsync
constexpr int kMeasureFrames = 8;    // frames a rung stepped down to runs before it is judged
constexpr int kTrialFrames = 60;     // frames a rung stepped up to is on trial
constexpr int kTrialSlowInARow = 2;  // this many slow ones in a row on trial step back down,
constexpr int kTrialSlow = 3;        // or this many in all

// Whether a frame lasted a whole number of refreshes, one or more, as a display that holds
// frames to its refresh makes them, missed refreshes and all.
bool held_to_refresh(double seconds) {
  const double refreshes = std::round(seconds / AdaptiveQuality::kBudget);
  return refreshes >= 1 && std::abs(seconds - refreshes * AdaptiveQuality::kBudget) <
                               AdaptiveQuality::kBudget * kVsyncBand;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double percentile95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * 95 / 100)];
}

}  // namespace

const std::vector<AdaptiveQuality::Level>& AdaptiveQuality::ladder() {
  static const std::vector<Level> rungs = {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {2, 0.85f},
                                           {2, 0.7f}, {2, 0.6f}, {2, 0.5f}};
  return rungs;
}

AdaptiveQuality::AdaptiveQuality(int selected_preset)
    : floor_(static_cast<int>(ladder().size()) - 1),
      cost_(ladder().size(), 0.0),
      cost_frame_(ladder().size(), 0),
      strikes_(ladder().size(), 0) {
  set_selected_preset(selected_preset);
  rung_ = top_rung();
  settling_ = kSettleFrames;
}

bool AdaptiveQuality::set_selected_preset(int preset) {
  preset = std::clamp(preset, 0, engine::QualitySettings::kPresetCount - 1);
  if (preset == selected_) return false;
  selected_ = preset;
  // Above the new top, or stepped down from the old one: start from the top again.
  if (rung_ == top_rung()) return false;
  move_to(top_rung(), "the game selected that preset");
  return true;
}

void AdaptiveQuality::allow_smaller_pictures(bool allowed) {
  const auto& rungs = ladder();
  int last = static_cast<int>(rungs.size()) - 1;
  if (!allowed)
    while (last > 0 && rungs[static_cast<std::size_t>(last)].scale < 0.999f) --last;
  floor_ = last;
  if (rung_ > floor_) move_to(floor_, "smaller pictures are no cheaper here");
}

int AdaptiveQuality::top_rung() const {
  const auto& rungs = ladder();
  for (std::size_t i = 0; i < rungs.size(); ++i)
    if (rungs[i].preset >= selected_) return static_cast<int>(i);
  return static_cast<int>(rungs.size()) - 1;
}

void AdaptiveQuality::move_to(int rung, const char* why) {
  rung_ = std::clamp(rung, 0, static_cast<int>(ladder().size()) - 1);
  came_down_ = false;
  on_trial_ = 0;
  reason_ = why;
  recent_.clear();
  settling_ = kSettleFrames;
  slow_in_a_row_ = 0;
}

void AdaptiveQuality::picture_resized() {
  std::fill(cost_.begin(), cost_.end(), 0.0);
  std::fill(strikes_.begin(), strikes_.end(), 0);
  // The frames so far were at the old size too.
  recent_.clear();
  slow_in_a_row_ = 0;
  came_down_ = false;
}

bool AdaptiveQuality::add_frame(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return false;
  ++frame_;
  if (settling_ > 0) {
    --settling_;
    return false;
  }
  const FrameRead f = read_frame(seconds);
  // The rules in turn; the first to change the rung ends the frame.
  switch (judge_smaller_picture(f)) {
    case Verdict::kMoved:
      return true;
    case Verdict::kMeasuring:
      return false;
    case Verdict::kGoOn:
      break;
  }
  return end_failed_trial(f) || step_down_on_slow_frames(f) || step_up_on_room(f);
}

AdaptiveQuality::FrameRead AdaptiveQuality::read_frame(double seconds) {
  recent_.push_back(seconds);
  if (recent_.size() > static_cast<std::size_t>(kRoomFrames))
    recent_.erase(recent_.begin(), recent_.end() - kRoomFrames);

  FrameRead f;
  f.seconds = seconds;
  // A display that holds frames to its refresh shows no room below it: most frames then sit
  // right at the budget, and only a missed refresh (twice the budget) is slow. Judged over the
  // last second or so, whatever the rung, so a run of missed refreshes does not hide it.
  const bool held = seconds > kBudget * (1 - kVsyncBand) && seconds < kBudget * (1 + kVsyncBand);
  held_share_ += ((held ? 1.0 : 0.0) - held_share_) / 60.0;
  f.vsync = held_share_ > 0.5;
  // A little over the budget is not slow yet: a display's refresh wanders by a fraction of a
  // millisecond.
  f.slow_above = kBudget * (f.vsync ? 1.5 : 1.04);

  slow_in_a_row_ = seconds > f.slow_above ? slow_in_a_row_ + 1 : 0;
  f.window = std::min(kWindow, static_cast<int>(recent_.size()));
  f.slow_in_window = static_cast<int>(std::count_if(recent_.end() - f.window, recent_.end(),
                                                    [&](double s) { return s > f.slow_above; }));
  return f;
}

AdaptiveQuality::Verdict AdaptiveQuality::judge_smaller_picture(const FrameRead& f) {
  // A smaller picture must be cheaper to be worth it (it costs its stretching, which a software
  // rasteriser may not win back): once it has run a while and is not, it is the floor's turn to
  // move up, and the ladder goes back. A cheaper preset always is cheaper: one that looks no
  // faster was stepped to on frames that had not shown what the better one costs. Frames held
  // to whole refreshes (a browser's page held to 30 frames a second) hide what they cost, so
  // they prove nothing either way.
  if (!came_down_ || f.vsync || level().scale >= 0.999f ||
      std::all_of(recent_.begin(), recent_.end(), [](double f) { return held_to_refresh(f); }))
    return Verdict::kGoOn;
  if (static_cast<int>(recent_.size()) < kMeasureFrames) return Verdict::kMeasuring;
  const double cost = median(recent_);
  const auto r = static_cast<std::size_t>(rung_);
  const double above = rung_ > 0 ? cost_[r - 1] : 0;
  if (above > 0 && cost >= above * 0.95) {
    cost_[r] = cost;
    cost_frame_[r] = frame_;
    floor_ = rung_ - 1;
    move_to(floor_, "the cheaper rung was no faster");
    return Verdict::kMoved;
  }
  // Clearly cheaper, or nothing to compare with: judged like any other from now on.
  if (above <= 0 || cost < above * 0.9 || static_cast<int>(recent_.size()) >= kWindow) {
    came_down_ = false;
    return Verdict::kGoOn;
  }
  return Verdict::kMeasuring;
}

bool AdaptiveQuality::end_failed_trial(const FrameRead& f) {
  // A better rung tried on a guess that does not hold steps back at once, before it has cost
  // a run of slow frames.
  if (on_trial_ <= 0) return false;
  --on_trial_;
  // Judged as a player counts: without a display holding frames to its refresh (whose wander
  // the rules above allow for), anything over the budget.
  const bool missed = f.seconds > (f.vsync ? f.slow_above : kBudget);
  trial_slow_ += missed ? 1 : 0;
  trial_in_a_row_ = missed ? trial_in_a_row_ + 1 : 0;
  if ((trial_in_a_row_ < kTrialSlowInARow && trial_slow_ < kTrialSlow) || rung_ >= floor_)
    return false;
  const auto r = static_cast<std::size_t>(rung_);
  cost_[r] = median(recent_);
  cost_frame_[r] = frame_;
  strikes_[r] = std::min(strikes_[r] + 1, 6);
  move_to(rung_ + 1, "the better rung ran slow");
  return true;
}

bool AdaptiveQuality::step_down_on_slow_frames(const FrameRead& f) {
  const int last = floor_;
  if ((f.slow_in_window < kSlowInWindow && slow_in_a_row_ < kSlowInWindow / 2) || rung_ >= last)
    return false;
  const std::vector<double> tail(recent_.end() - f.window, recent_.end());
  const double cost = median(tail);
  const auto r = static_cast<std::size_t>(rung_);
  cost_[r] = cost;
  cost_frame_[r] = frame_;
  strikes_[r] = std::min(strikes_[r] + 1, 6);
  // Jump straight to the best full-size rung that should fit, by what this one costs; smaller
  // pictures are tried one at a time (each must prove cheaper, see judge_smaller_picture). A
  // display that holds frames to its refresh hides the cost, so then one rung at a time.
  const auto& rungs = ladder();
  int target = rung_ + 1;
  while (!f.vsync && target < last && rungs[static_cast<std::size_t>(target + 1)].scale > 0.999f &&
         cost * kRelativeCost[target] / kRelativeCost[rung_] > kBudget * 0.85)
    ++target;
  move_to(target, "frames ran slow");
  came_down_ = true;
  return true;
}

bool AdaptiveQuality::step_up_on_room(const FrameRead& f) {
  if (rung_ <= top_rung() || recent_.size() < static_cast<std::size_t>(kRoomFrames)) return false;
  const int target = rung_ - 1;
  const auto t = static_cast<std::size_t>(target);
  const double measured = cost_[t];
  const bool remembered =
      measured > 0 && frame_ - cost_frame_[t] < (kCostMemoryFrames << strikes_[t]);
  bool room = false;
  if (remembered) {
    room = measured < kBudget * 0.85;
  } else if (f.vsync) {
    // Every frame made its refresh for two seconds: try the better rung (a miss steps back).
    room = percentile95(recent_) <= kBudget * (1 + kVsyncBand);
  } else {
    room = percentile95(recent_) * kRelativeCost[target] / kRelativeCost[rung_] < kBudget * 0.8;
  }
  if (!room) return false;
  move_to(target, "frames had room");
  on_trial_ = kTrialFrames;
  trial_slow_ = trial_in_a_row_ = 0;
  return true;
}

std::string AdaptiveQuality::describe() const {
  const Level& l = level();
  std::string out = engine::QualitySettings::preset_name(l.preset);
  if (l.scale < 0.999f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " %d %%", static_cast<int>(l.scale * 100 + 0.5f));
    out += buf;
  }
  return out;
}

}  // namespace app
