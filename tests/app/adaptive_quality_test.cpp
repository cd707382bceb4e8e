#include "app/adaptive_quality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using app::AdaptiveQuality;

constexpr double kMs = 0.001;

// A machine: what a frame costs on each rung of the ladder, in ms, and whether the display holds
// each frame to its 60 Hz refresh (then a frame lasts a whole number of refreshes, give or take
// the display's wander).
struct Machine {
  const char* name;
  std::vector<double> cost_ms;  // per rung, best first
  bool vsync;
  int expected_rung;  // where it settles
};

double frame_seconds(const Machine& m, int rung, int frame) {
  const double s = m.cost_ms[static_cast<std::size_t>(rung)] * kMs;
  if (!m.vsync) return s;
  const double wander = (frame % 2 ? 0.3 : -0.3) * kMs;
  return std::ceil(s / AdaptiveQuality::kBudget - 1e-9) * AdaptiveQuality::kBudget + wander;
}

struct Outcome {
  int slow = 0;     // frames over the budget
  int changes = 0;  // rung changes
  int rung = 0;     // at the end
};

Outcome play(const Machine& m, int frames, AdaptiveQuality& q) {
  Outcome r;
  for (int i = 0; i < frames; ++i) {
    const double s = frame_seconds(m, q.rung(), i);
    if (s > AdaptiveQuality::kBudget + 0.5 * kMs) ++r.slow;
    if (q.add_frame(s)) ++r.changes;
  }
  r.rung = q.rung();
  return r;
}

class Machines : public testing::TestWithParam<Machine> {};

// A minute of play: the ladder settles on the best rung the machine can hold at 60 frames a
// second, with fewer than 1 % of the frames slow on the way, and does not wander.
TEST_P(Machines, SettlesOnTheBestRungThatHoldsSixtyFrames) {
  const Machine& m = GetParam();
  AdaptiveQuality q;
  const Outcome r = play(m, 3600, q);
  EXPECT_EQ(r.rung, m.expected_rung) << q.describe();
  // (A machine that cannot hold 60 anywhere is slow throughout; it only settles.)
  if (m.cost_ms[static_cast<std::size_t>(m.expected_rung)] < 16) {
    EXPECT_LT(r.slow, 36) << "slow frames";
  }
  EXPECT_LE(r.changes, 3);
  // And then it stays put.
  const Outcome later = play(m, 3600, q);
  EXPECT_EQ(later.rung, m.expected_rung);
  EXPECT_LE(later.changes, 2) << "it keeps trying a rung it cannot hold";
}

INSTANTIATE_TEST_SUITE_P(
    AdaptiveQuality, Machines,
    testing::Values(Machine{"fast", {8, 6, 3, 2.5, 2, 1.8, 1.6}, false, 0},
                    Machine{"two_software_cores", {26, 16.3, 7.5, 7.2, 7, 6.9, 6.8}, false, 2},
                    Machine{"very_slow", {60, 45, 25, 19, 14, 12, 10}, false, 4},
                    Machine{"medium_fits", {19, 12, 6, 5, 4, 3.5, 3}, false, 1},
                    // Stretching a smaller picture costs as much as it saves.
                    Machine{"scale_no_help", {26, 17, 9, 9.2, 9.5, 9.7, 9.9}, false, 2},
                    Machine{"vsync_fast", {12, 9, 5, 4, 3, 2.8, 2.6}, true, 0},
                    Machine{"vsync_high_misses", {26, 16, 7.5, 7.2, 7, 6.9, 6.8}, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdaptiveQuality, AFewLongFramesAreNotASlowMachine) {
  // Loading a scene makes a frame or three long; that alone steps nothing down.
  AdaptiveQuality q;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(q.add_frame(6 * kMs));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(q.add_frame(120 * kMs));
  }
  EXPECT_EQ(q.rung(), 0);
  EXPECT_EQ(q.describe(), "High");
}

// A window whose frames only began to run slow late in a stretch (a level's opening flight, then
// the walk) steps down on a window of frames that says little of what the better rung costs; the
// cheaper preset it lands on is not then taken for no cheaper, which held the window at High
// with every frame slow.
TEST(AdaptiveQuality, ACheaperPresetIsNeverLeftForBeingNoFaster) {
  AdaptiveQuality q;
  for (int i = 0; i < 60; ++i) q.add_frame(14 * kMs);
  int frames = 0;
  while (!q.add_frame(40 * kMs) && ++frames < 100) {
  }
  ASSERT_EQ(q.describe(), "Medium") << q.reason();
  const Machine m{"walking", {40, 19, 8, 7.8, 7.6, 7.4, 7.2}, false, 2};
  const Outcome r = play(m, 600, q);
  EXPECT_EQ(r.rung, 2) << q.describe() << " (" << q.reason() << ")";
}

TEST(AdaptiveQuality, TheSelectedPresetIsTheTop) {
  // The device tuning picked Low: the ladder starts there and never climbs above it.
  AdaptiveQuality q(2);
  EXPECT_EQ(q.level().preset, 2);
  EXPECT_EQ(q.level().scale, 1.0f);
  for (int i = 0; i < 600; ++i) q.add_frame(2 * kMs);
  EXPECT_EQ(q.level().preset, 2);
  EXPECT_EQ(q.describe(), "Low");

  // Selecting a better preset later moves the top, and the rung with it, at once.
  EXPECT_TRUE(q.set_selected_preset(0));
  EXPECT_EQ(q.describe(), "High");
  EXPECT_EQ(q.reason(), "the game selected that preset");
  EXPECT_FALSE(q.set_selected_preset(0));
  // Out of range is the nearest preset.
  EXPECT_TRUE(q.set_selected_preset(9));
  EXPECT_EQ(q.describe(), "Low");
  EXPECT_TRUE(q.set_selected_preset(-5));
  EXPECT_EQ(q.describe(), "High");
}

TEST(AdaptiveQuality, BelowTheCheapestPresetTheScaleGoesDown) {
  // A machine where every preset is far too slow and smaller pictures do help.
  const Machine slow{"slow", {100, 90, 60, 40, 15, 12, 9}, false, 4};
  AdaptiveQuality q;
  const Outcome r = play(slow, 1200, q);
  EXPECT_GE(r.changes, 1);
  EXPECT_EQ(q.level().preset, 2);
  EXPECT_LT(q.level().scale, 1.0f);
  EXPECT_EQ(q.describe(), "Low 70 %");
  EXPECT_EQ(q.reason(), "frames ran slow");
  // A machine too slow even there goes on down to the last rung, and nothing is below it; bad
  // readings are ignored.
  const Machine slower{"slower", {100, 90, 60, 40, 30, 25, 20}, false, 6};
  AdaptiveQuality lowest;
  play(slower, 2400, lowest);
  EXPECT_EQ(lowest.describe(), "Low 50 %");
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(lowest.add_frame(20 * kMs));
  EXPECT_FALSE(q.add_frame(-1));
  EXPECT_FALSE(q.add_frame(NAN));
}

// A phone's browser at two device pixels a CSS pixel, its frames held to the display's refresh:
// every rung pays by the pixel, and only a 3D view drawn at 60 % per axis holds 60 frames. The
// ladder goes down there and stays; once the scene costs half as much, it comes back up to the
// full-size picture.
TEST(AdaptiveQuality, APhonesBrowserGoesDownInScaleUntilFramesHoldSixty) {
  const Machine phone{"phone", {70, 48, 30, 23, 18, 13, 9.5}, true, 5};
  AdaptiveQuality q;
  play(phone, 3600, q);
  EXPECT_EQ(q.describe(), "Low 60 %");
  const Outcome later = play(phone, 3600, q);
  EXPECT_EQ(later.rung, 5);
  EXPECT_LT(later.slow, 36) << "it holds 60 there";
  // (Once the rungs above have been measured too slow, they are tried again after a minute.)
  Machine cheaper = phone;
  for (double& ms : cheaper.cost_ms) ms /= 2;
  play(cheaper, 3 * 3600, q);
  EXPECT_EQ(q.describe(), "Low");
}

// The same phone turned upright, or the page made smaller: fewer pixels, every rung at half the
// cost. What the rungs above cost at the old size holds none of them back: the ladder is back at
// the full-size picture in seconds, not after the minute it waits out a rung measured slow.
TEST(AdaptiveQuality, APictureResizedIsJudgedAfresh) {
  const Machine phone{"phone", {70, 48, 30, 23, 18, 13, 9.5}, true, 5};
  AdaptiveQuality q;
  play(phone, 600, q);
  ASSERT_EQ(q.describe(), "Low 60 %");
  Machine smaller = phone;
  for (double& ms : smaller.cost_ms) ms /= 2;
  q.picture_resized();
  play(smaller, 900, q);
  EXPECT_EQ(q.describe(), "Low");
  // And a size where the small picture was right all along keeps it.
  AdaptiveQuality same;
  play(phone, 600, same);
  same.picture_resized();
  const Outcome r = play(phone, 3600, same);
  EXPECT_EQ(same.describe(), "Low 60 %");
  EXPECT_LT(r.slow, 60) << "trials of the rungs above cost a few frames each";
}

TEST(AdaptiveQuality, WithoutSmallerPicturesTheCheapestPresetIsTheEnd) {
  const Machine slow{"slow", {100, 90, 60, 40, 15, 12, 9}, false, 2};
  AdaptiveQuality q;
  q.allow_smaller_pictures(false);
  const Outcome r = play(slow, 1200, q);
  EXPECT_EQ(r.rung, 2);
  EXPECT_EQ(q.describe(), "Low");
  // Allowed again, the ladder goes on down from there.
  q.allow_smaller_pictures(true);
  play(slow, 1200, q);
  EXPECT_EQ(q.describe(), "Low 70 %");
}

TEST(AdaptiveQuality, ASmallerPictureThatIsNoFasterIsLeftForGood) {
  // Stretching the picture costs what drawing fewer pixels saves: the ladder goes back to the
  // full-size rung and stays there, slow as it is.
  const Machine m{"no_gain", {48, 35, 18, 19, 20, 21, 22}, false, 2};
  AdaptiveQuality q;
  play(m, 600, q);
  EXPECT_EQ(q.describe(), "Low");
  EXPECT_EQ(q.reason(), "the cheaper rung was no faster");
  const Outcome later = play(m, 3600, q);
  EXPECT_EQ(later.rung, 2);
  EXPECT_LE(later.changes, 2);
}

TEST(AdaptiveQuality, ABetterRungTriedOnAGuessStepsBackBeforeARunOfSlowFrames) {
  // Two software cores: Low runs 7 ms, with quiet stretches of 4.5 ms that look like room for
  // Medium, which does not hold 60 frames a second: it misses in runs, or now and then.
  struct Case {
    const char* what;
    int period;  // Medium misses the budget on `misses` frames of every `period`
    int misses;
    double over_ms;  // what a missing frame takes
  };
  const Case cases[] = {{"two frames over for each one under", 3, 2, 18.0},
                        {"one frame in eight over", 8, 1, 18.0},
                        // Within a refresh's wander of the budget, but the display holds nothing.
                        {"one in four just over", 4, 1, 17.2}};
  for (const Case& c : cases) {
    auto cost_ms = [&](int rung, int frame) {
      if (rung >= 2) return (frame / 600) % 2 == 0 ? 4.5 : 7.0;
      if (rung == 1) return frame % c.period < c.misses ? c.over_ms : 15.0;
      return 26.0;
    };
    AdaptiveQuality q;
    int slow = 0, trials = 0, failed = 0;
    for (int i = 0; i < 7200; ++i) {
      const double ms = cost_ms(q.rung(), i);
      if (ms > 16.7) ++slow;
      if (q.add_frame(ms * kMs)) {
        trials += q.reason() == "frames had room";
        failed += q.reason() == "the better rung ran slow";
      }
    }
    EXPECT_EQ(q.describe(), "Low") << c.what;
    ASSERT_GE(trials, 1) << c.what << ": the quiet stretches never looked like room";
    EXPECT_EQ(failed, trials) << c.what;
    // High's first frames and the step down from it, then at most three slow frames a trial.
    EXPECT_LE(slow, 12 + 3 * trials) << c.what;
  }
}

}  // namespace
