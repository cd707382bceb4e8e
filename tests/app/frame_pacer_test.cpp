#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using app::FramePacer;

constexpr double kRefresh = 1.0 / 60.0;

// A clock that moves only when told: sleeps end late by up to `oversleep` (a loaded machine's
// scheduler), naps by a tenth of that, and a yield takes a couple of microseconds.
class FakeClock : public FramePacer::Clock {
 public:
  explicit FakeClock(double oversleep, unsigned seed = 7) : oversleep_(oversleep), rng_(seed) {}
  double now() override { return t_; }
  void sleep(double seconds) override {
    const double late = seconds > FramePacer::kNap ? oversleep_ : oversleep_ / 10;
    t_ += seconds + std::uniform_real_distribution<double>(0, late)(rng_);
    ++sleeps_;
  }
  void yield() override { t_ += 2e-6; }
  void pass(double seconds) { t_ += seconds; }
  double random(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }
  int sleeps() const { return sleeps_; }

 private:
  double t_ = 100.0;
  double oversleep_;
  std::mt19937 rng_;
  int sleeps_ = 0;
};

// The display: either its swap comes back at once (after copying the picture), or it waits for
// the next refresh of a display that refreshes every `period`, starting at `phase`.
struct Display {
  bool waits = false;
  double period = kRefresh;
  double phase = 0.004;
  double copy = 0.0004;

  void swap(FakeClock& clock) const {
    clock.pass(copy);
    if (!waits) return;
    const double k = std::ceil((clock.now() - phase) / period - 1e-12);
    clock.pass(phase + k * period - clock.now());
  }
};

// One pass that draws: `work` seconds of drawing, then held to its slot and swapped. Returns
// when the frame was handed to the display.
double drawn_pass(FramePacer& pacer, FakeClock& clock, const Display& display, double work) {
  pacer.pass_begins();
  clock.pass(work);
  pacer.hold_until_slot();
  const double shown = clock.now();
  display.swap(clock);
  pacer.shown();
  return shown;
}

// Where the swap does not wait, frames keep to the refresh grid: whatever each one costs below a
// refresh and however late the sleeps end, no two are shown within one refresh interval, and
// 10,000 of them take 10,000 refreshes, not a frame more.
TEST(FramePacer, HoldsFramesToTheRefreshWithoutDrift) {
  for (const double oversleep : {0.0, 0.0005, 0.0012}) {
    FakeClock clock(oversleep);
    FramePacer pacer(clock);
    pacer.set_refresh_rate(60);
    const Display display;
    std::vector<double> shown;
    for (int i = 0; i < 10000; ++i)
      shown.push_back(drawn_pass(pacer, clock, display, clock.random(0.002, 0.013)));
    EXPECT_TRUE(pacer.pacing());
    const double start = shown.front();
    long last_refresh = -1;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // Which refresh interval of the grid each frame fell in: one each, in order.
      const long refresh = std::lround(std::floor((shown[i] - start) / kRefresh + 1e-6));
      ASSERT_GT(refresh, last_refresh) << "frame " << i << ", sleeps late by " << oversleep;
      last_refresh = refresh;
    }
    EXPECT_NEAR(shown.back() - start, 9999 * kRefresh, kRefresh / 2) << oversleep;
  }
}

// A frame that takes longer than a refresh is shown at once, and the grid starts again from it:
// the next frames are not rushed out to catch up.
TEST(FramePacer, ALateFrameIsShownAtOnceAndNotCaughtUpOn) {
  FakeClock clock(0);
  FramePacer pacer(clock);
  const Display display;
  for (int i = 0; i < 5; ++i) drawn_pass(pacer, clock, display, 0.005);
  const double before = drawn_pass(pacer, clock, display, 0.005);
  const double late = drawn_pass(pacer, clock, display, 0.030);
  EXPECT_NEAR(late - before, 0.030 + display.copy, 1e-3);
  const double next = drawn_pass(pacer, clock, display, 0.002);
  EXPECT_NEAR(next - late, kRefresh, 1e-4);
}

// Where the swap waits for the display, the display sets the pace: one frame each refresh, none
// missed, at its own rate, even where that is not quite the rate it says it has (the pacer soon
// stops holding frames back there; where the rates agree, holding them costs nothing).
TEST(FramePacer, LeavesTheDisplayToPaceFramesWhenItsSwapWaits) {
  for (const double real_rate : {60.0, 59.94, 61.0, 59.0}) {
    for (const double phase : {0.0005, 0.004, 0.012}) {
      FakeClock clock(0.0003);
      FramePacer pacer(clock);
      pacer.set_refresh_rate(60);
      Display display;
      display.waits = true;
      display.period = 1.0 / real_rate;
      display.phase = phase;
      std::vector<double> back;  // when each swap came back: the display's refreshes
      for (int i = 0; i < 900; ++i) {
        drawn_pass(pacer, clock, display, clock.random(0.002, 0.010));
        back.push_back(clock.now());
      }
      int missed = 0;
      for (std::size_t i = 300; i < back.size(); ++i)
        missed += back[i] - back[i - 1] > 1.5 * display.period;
      EXPECT_EQ(missed, 0) << real_rate << " Hz, phase " << phase;
      EXPECT_NEAR((back.back() - back[300]) / 599, display.period, 1e-5)
          << real_rate << " Hz, phase " << phase;
    }
  }
}

// --max-fps: frames paced to that rate whatever the display does; 0 holds nothing back at all.
TEST(FramePacer, MaxFpsPacesToItsRateOrNotAtAll) {
  struct Case {
    int max_fps;
    double expected_interval;  // between frames that cost 2 ms
  };
  for (const Case c : {Case{30, 1.0 / 30}, Case{144, 1.0 / 144}, Case{0, 0.002 + 0.0004}}) {
    FakeClock clock(0);
    FramePacer pacer(clock);
    pacer.set_max_fps(c.max_fps);
    const Display display;
    double last = drawn_pass(pacer, clock, display, 0.002);
    for (int i = 0; i < 100; ++i) {
      const double t = drawn_pass(pacer, clock, display, 0.002);
      EXPECT_NEAR(t - last, c.expected_interval, 1e-4) << c.max_fps << " fps, frame " << i;
      last = t;
    }
    EXPECT_EQ(pacer.pacing(), c.max_fps > 0);
  }
}

// A calm picture shown every n-th refresh: the passes between keep to the grid (each waits for
// the next refresh and draws nothing), and the frames shown are n refreshes apart.
TEST(FramePacer, ACalmPictureIsShownEveryNthRefresh) {
  for (int n = 1; n <= FramePacer::kMaxDivider; ++n) {
    FakeClock clock(0.0005);
    FramePacer pacer(clock);
    const Display display;
    pacer.set_divider(n);
    std::vector<double> shown;
    int passes = 0;
    while (shown.size() < 50) {
      pacer.pass_begins();
      ++passes;
      clock.pass(0.001);  // the game frame
      if (!pacer.draw_due()) {
        pacer.wait_until(pacer.next_pass());
        continue;
      }
      clock.pass(0.004);  // drawing
      pacer.hold_until_slot();
      shown.push_back(clock.now());
      display.swap(clock);
      pacer.shown();
    }
    for (std::size_t i = 1; i < shown.size(); ++i)
      EXPECT_NEAR(shown[i] - shown[i - 1], n * kRefresh, 0.0015) << "divider " << n;
    EXPECT_NEAR(passes, 50 * n, n) << "a pass a refresh";
  }
}

// A still picture's passes wait on the grid; when an input cuts a wait short, the pass begins at
// once and its frame is shown at once (the last one is long gone), and the one after it a
// refresh later.
TEST(FramePacer, AFrameAfterAStillPictureIsShownAtOnce) {
  FakeClock clock(0);
  FramePacer pacer(clock);
  const Display display;
  for (int i = 0; i < 5; ++i) drawn_pass(pacer, clock, display, 0.004);
  double still_from = clock.now();
  for (int i = 0; i < 30; ++i) {
    pacer.pass_begins();
    pacer.wait_until(pacer.next_pass());
  }
  EXPECT_NEAR(clock.now() - still_from, 30 * kRefresh, 2 * kRefresh) << "a pass a refresh";
  // The next wait: a tap 7 ms into it.
  pacer.pass_begins();
  pacer.next_pass();
  clock.pass(0.007);
  const double tapped = clock.now();
  const double shown = drawn_pass(pacer, clock, display, 0.004);
  EXPECT_NEAR(shown - tapped, 0.004, 1e-9);
  const double next = drawn_pass(pacer, clock, display, 0.001);
  EXPECT_NEAR(next - shown, kRefresh, 1e-4);
}

}  // namespace
