/*
 * Checks sound from raw samples up to mixed output. Small measuring helpers (crossing rate, rms,
 * peak, pitch, typical step) turn sample buffers into numbers that the tests can bound. With them
 * the tests cover clip storage and lookup, the synth's tones, filters and envelopes, and the
 * finished standard clips, which are judged by length, level and pitch. The mixer tests pull
 * frames by hand in place of an audio device, so each expected sample can be worked out from a
 * known ramp; the last one pulls from a second thread while the main thread starts and stops
 * voices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/audio_clip.h"
#include "engine/clip_library.h"
#include "engine/log.h"
#include "engine/mixer.h"
#include "engine/standard_clips.h"
#include "engine/synth.h"

namespace {

using engine::AudioClip;
using engine::Mixer;
using engine::Synth;
using engine::Wave;
using Buffer = Synth::Buffer;

constexpr int kRate = AudioClip::kSampleRate;

// Sign changes per second over [from, to) seconds: twice the pitch for a plain tone.
double crossings_per_second(const std::vector<float>& b, double from, double to) {
  const auto lo = static_cast<std::size_t>(from * kRate);
  const auto hi = std::min(b.size(), static_cast<std::size_t>(to * kRate));
  int n = 0;
  // Starts one past lo because each step compares a sample with the one before it. Zero counts as
  // positive, so silence yields no crossings.
  for (std::size_t i = lo + 1; i < hi; ++i) {
    if ((b[i - 1] < 0.0f) != (b[i] < 0.0f)) ++n;
  }
  // Divides by the length really scanned, so a window that reaches past the end of the buffer does
  // not lower the rate.
  return n / (static_cast<double>(hi - lo) / kRate);
}

// The default end is cut down to the buffer size, so leaving it out means "to the end". An empty
// range gives 0 instead of dividing by zero.
double rms(const std::vector<float>& b, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, b.size());
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(b[i]) * b[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

float peak(const std::vector<float>& b) {
  float p = 0.0f;
  for (float s : b) p = std::max(p, std::fabs(s));
  return p;
}

// The pitch of a voiced stretch by normalised autocorrelation, searched between 80 and 500 Hz.
// The shortest lag that comes close to the best one wins, so a whole number of periods (an
// octave below) is not mistaken for the pitch.
double pitch_hz(const std::vector<float>& b, double from, double to) {
  const auto lo = static_cast<std::size_t>(from * kRate);
  const auto hi = std::min(b.size(), static_cast<std::size_t>(to * kRate));
  // Indexed directly by lag. The table and the loop below go one lag past the 80 Hz limit, so that
  // the peak search can read r[lag + 1] at its last candidate.
  std::vector<double> r(kRate / 80 + 2, 0.0);
  for (std::size_t lag = kRate / 500; lag <= kRate / 80 + 1; ++lag) {
    double xy = 0.0, xx = 0.0, yy = 0.0;
    // The two stretches compared are lag samples apart and both stay inside the window. Each has
    // its own energy sum, so a level that changes across the window does not by itself lower the
    // score.
    for (std::size_t i = lo; i + lag < hi; ++i) {
      xy += static_cast<double>(b[i]) * b[i + lag];
      xx += static_cast<double>(b[i]) * b[i];
      yy += static_cast<double>(b[i + lag]) * b[i + lag];
    }
    r[lag] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
  }
  const double best = *std::max_element(r.begin(), r.end());
  // Starts one above the shortest lag computed, because a candidate is compared with both
  // neighbours.
  for (std::size_t lag = kRate / 500 + 1; lag <= kRate / 80; ++lag) {
    // A candidate must be a local peak as well as close to the best. Without that, a lag on the
    // rising slope just before the true period could win and give too high a pitch.
    if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
      return static_cast<double>(kRate) / static_cast<double>(lag);
    }
  }
  // Reached when no lag inside the range qualifies.
  return 0.0;
}

// The largest step between neighbouring samples that 99 % of the clip stays under.
float step_p99(const std::vector<float>& b) {
  // Needs a buffer of at least two samples, since the lookup below reads an element of steps. With
  // 1000 steps the index is 990, so the ten largest are at or above the result and a few sharp
  // attacks do not set it.
  std::vector<float> steps;
  for (std::size_t i = 1; i < b.size(); ++i) steps.push_back(std::fabs(b[i] - b[i - 1]));
  std::sort(steps.begin(), steps.end());
  return steps[steps.size() * 99 / 100];
}

std::shared_ptr<const AudioClip> make_clip(std::string name, std::vector<float> samples,
                                           int rate = kRate) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), rate);
}

// ---------------------------------------------------------------- AudioClip

TEST(AudioClip, ClampsBadSamplesAndReportsItsShape) {
  // Five samples at 10 per second last 0.5 s. Values outside [-1, 1] go to the nearer bound and
  // NaN becomes 0, so one bad sample cannot spread through later sums.
  AudioClip c("x", {0.5f, -2.0f, 3.0f, NAN, -0.25f}, 10);
  EXPECT_EQ(c.samples(), (std::vector<float>{0.5f, -1.0f, 1.0f, 0.0f, -0.25f}));
  EXPECT_EQ(c.frames(), 5u);
  EXPECT_DOUBLE_EQ(c.length(), 0.5);
  EXPECT_FLOAT_EQ(c.peak(), 1.0f);
  // Taken over the clamped samples: the squares add up to 2.3125, and the root of a fifth of that
  // is about 0.68.
  EXPECT_NEAR(c.rms(), std::sqrt((0.25 + 1 + 1 + 0 + 0.0625) / 5), 1e-6);

  // A rate of 0 would make the length a division by zero, so the default rate takes its place.
  AudioClip bad_rate("y", {0.1f}, 0);
  EXPECT_EQ(bad_rate.sample_rate(), kRate);
  AudioClip empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.peak(), 0.0f);
  EXPECT_EQ(empty.rms(), 0.0f);
}

TEST(AudioClip, LibraryFindsByNameAndRefusesNameless) {
  engine::ClipLibrary lib;
  EXPECT_TRUE(lib.add(AudioClip("b", {0.1f})));
  EXPECT_TRUE(lib.add(AudioClip("a", {0.2f})));
  EXPECT_FALSE(lib.add(AudioClip("", {0.3f})));
  // Fetched before the replacement below, so it holds the old one-frame clip.
  auto first_b = lib.get("b");
  EXPECT_TRUE(lib.add(AudioClip("b", {0.4f, 0.4f})));  // replaces
  // Sorted although "b" went in first, with one entry for the replaced name and none for the
  // refused nameless clip.
  EXPECT_EQ(lib.names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lib.get("b")->frames(), 2u);
  EXPECT_EQ(first_b->frames(), 1u);  // a holder of the old clip keeps it
  EXPECT_EQ(lib.get("missing"), nullptr);
  EXPECT_FALSE(lib.contains("missing"));
}

// ---------------------------------------------------------------- Synth

TEST(AudioSynth, OscillatorsHitTheirPitchAtFullScale) {
  struct Case {
    Wave wave;
    double hz;
  };
  const Case cases[] = {{Wave::Sine, 220},    {Wave::Sine, 1000},    {Wave::Square, 220},
                        {Wave::Square, 1000}, {Wave::Triangle, 220}, {Wave::Triangle, 1000},
                        {Wave::Saw, 220},     {Wave::Saw, 1000}};
  Synth s;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.wave));
    SCOPED_TRACE(c.hz);
    const Buffer b = s.tone(c.wave, c.hz, 1.0);
    ASSERT_EQ(b.size(), static_cast<std::size_t>(kRate));
    // The tolerance is 1 % plus two crossings for the ends of the buffer: 440 give or take 6.4 at
    // 220 Hz, 2000 give or take 22 at 1000 Hz.
    EXPECT_NEAR(crossings_per_second(b, 0.0, 1.0), 2.0 * c.hz, 0.01 * 2.0 * c.hz + 2.0);
    EXPECT_GT(peak(b), 0.9f);
    // Leaves room for a waveform that overshoots slightly at its edges.
    EXPECT_LT(peak(b), 1.1f);
  }
}

TEST(AudioSynth, GlidesSilencesImpossiblePitchesAndTimes) {
  Synth s;
  const Buffer up = s.tone(Wave::Sine, 200.0, 800.0, 1.0);
  // In a window of 0.05 s one crossing more or less changes the rate by 20 per second, so the
  // tolerances here amount to one or two crossings.
  EXPECT_NEAR(crossings_per_second(up, 0.0, 0.05), 2 * 204.0, 25.0);
  // A glide by equal ratios is at 200 * 4^0.975, about 773 Hz, in the middle of this window at
  // 0.975 s.
  EXPECT_NEAR(crossings_per_second(up, 0.95, 1.0), 2 * 773.0, 40.0);

  EXPECT_EQ(peak(s.tone(Wave::Sine, 30000.0, 0.1)), 0.0f);  // above Nyquist
  EXPECT_EQ(peak(s.tone(Wave::Saw, 0.0, 0.1)), 0.0f);
  EXPECT_EQ(peak(s.tone(Wave::Square, NAN, 0.1)), 0.0f);
  // Converting a negative or NaN double to an unsigned count is undefined in C++, so such times
  // have to be caught before the conversion and count as no frames.
  EXPECT_EQ(s.frames(-1.0), 0u);
  EXPECT_EQ(s.frames(NAN), 0u);
  EXPECT_EQ(s.frames(0.5), static_cast<std::size_t>(kRate / 2));
}

TEST(AudioSynth, NoiseIsRepeatableBySeedAndCentred) {
  // Each generator is drawn from once, so the comparisons cover the sequences from their first
  // value.
  Synth a(kRate, 7), b(kRate, 7), c(kRate, 8);
  const Buffer na = a.noise(0.5);
  EXPECT_EQ(na, b.noise(0.5));
  EXPECT_NE(na, c.noise(0.5));
  double mean = 0.0;
  for (float x : na) mean += x;
  mean /= static_cast<double>(na.size());
  EXPECT_NEAR(mean, 0.0, 0.02);
  EXPECT_LE(peak(na), 1.0f);
  // The mean square of a uniform spread over [-1, 1] is 1/3, which puts the rms near 0.577.
  EXPECT_NEAR(rms(na), 1.0 / std::sqrt(3.0), 0.02);  // uniform in [-1, 1]
}

TEST(AudioSynth, FiltersPassAndStopTheRightBands) {
  enum Kind { Low, High, Band };
  struct Case {
    Kind kind;
    double cutoff;
    double tone_hz;
    bool passes;
  };
  // The tones lie on the band centre or well away from the cutoff, by a factor of five or more, so
  // the bounds of 0.85 and 0.3 do not depend on the exact slope of a filter.
  const Case cases[] = {
      {Low, 1000, 100, true},    {Low, 1000, 10000, false}, {High, 1000, 10000, true},
      {High, 1000, 100, false},  {Band, 1000, 1000, true},  {Band, 1000, 200, false},
      {Band, 1000, 5000, false},
  };
  Synth s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SCOPED_TRACE(c.tone_hz);
    Buffer b = s.tone(Wave::Sine, c.tone_hz, 0.5);
    // Measured over the second half, the same stretch as after filtering, so the ratio is the
    // filter's gain on a steady tone.
    const double before = rms(b, b.size() / 2);
    if (c.kind == Low) s.lowpass(b, c.cutoff);
    if (c.kind == High) s.highpass(b, c.cutoff);
    if (c.kind == Band) s.bandpass(b, c.cutoff, 5.0);
    const double ratio = rms(b, b.size() / 2) / before;  // after the filter has settled
    if (c.passes) {
      EXPECT_GT(ratio, 0.85);
    } else {
      EXPECT_LT(ratio, 0.3);
    }
  }
}

TEST(AudioSynth, FormantsPickOutTheirBandAndFollowTheirKeys) {
  Synth s;
  // A 100 Hz buzz has harmonics everywhere; one resonance leaves mostly the harmonic beside it.
  Buffer buzz = s.tone(Wave::Saw, 100.0, 1.0);
  // The filter works in place, so each run gets its own copy of the buzz.
  Buffer fixed = buzz;
  // One key holds for the whole buffer. Only the first resonance has any gain, and 600 Hz is the
  // sixth harmonic of the buzz, so about 1200 crossings per second remain.
  s.formant_filter(fixed, {{0.0, {600.0, 2000.0, 3000.0}, {1.0f, 0.0f, 0.0f}}});
  EXPECT_NEAR(crossings_per_second(fixed, 0.2, 1.0), 1200.0, 150.0);

  Buffer moving = buzz;
  // Between the keys the resonance moves in a straight line from 400 to 1600 Hz: 520 Hz at 0.1 s
  // and 1480 Hz at 0.9 s, the middles of the two windows. The bounds are wide because the buzz
  // only offers harmonics at multiples of 100 Hz.
  s.formant_filter(moving, {{0.0, {400.0, 2000.0, 3000.0}, {1.0f, 0.0f, 0.0f}},
                            {1.0, {1600.0, 2000.0, 3000.0}, {1.0f, 0.0f, 0.0f}}});
  EXPECT_NEAR(crossings_per_second(moving, 0.05, 0.15), 2 * 520.0, 250.0);
  EXPECT_NEAR(crossings_per_second(moving, 0.85, 0.95), 2 * 1480.0, 400.0);
}

TEST(AudioSynth, EnvelopesShapeLevelsOverTime) {
  Synth s(1000);  // 1 ms a frame keeps the arithmetic readable
  Buffer a(1000, 1.0f);
  // At 1000 frames a second the attack takes frames 0 to 100 and the decay to 0.5 ends at 200. The
  // release is counted back from the end of the buffer and fills its last 200 frames, so its start
  // depends on the buffer length.
  s.adsr(a, {0.1, 0.1, 0.5f, 0.2});
  EXPECT_NEAR(a[50], 0.5f, 0.01f);    // half-way up the attack
  EXPECT_NEAR(a[100], 1.0f, 0.01f);   // top
  EXPECT_NEAR(a[150], 0.75f, 0.01f);  // half-way down the decay
  EXPECT_NEAR(a[500], 0.5f, 0.01f);   // sustain
  EXPECT_NEAR(a[799], 0.5f, 0.01f);   // release begins
  EXPECT_NEAR(a[899], 0.25f, 0.01f);  // and halves the sustain half-way through
  EXPECT_NEAR(a[949], 0.125f, 0.01f);
  EXPECT_EQ(a[999], 0.0f);

  Buffer p(1000, 1.0f);
  // The attack lasts 10 frames and the level then halves every 100. Decay alone would still leave
  // about 0.001 at frame 999, so the exact 0 there needs a closing step of its own.
  s.pluck(p, 0.01, 0.1);
  EXPECT_NEAR(p[5], 0.5f, 0.01f);
  EXPECT_NEAR(p[110], 0.5f, 0.01f);  // one half-life after the attack
  EXPECT_NEAR(p[210], 0.25f, 0.01f);
  EXPECT_EQ(p[999], 0.0f);  // no click at the cut

  Buffer sh(1000, 1.0f);
  // Points are pairs of time and level, joined by straight lines. Frame 300 is midway from 0 to 1
  // and frame 600 midway from 1 to 0.5; before the first point and after the last, the nearest
  // level holds.
  s.shape(sh, {{0.2, 0.0f}, {0.4, 1.0f}, {0.8, 0.5f}});
  EXPECT_EQ(sh[100], 0.0f);
  EXPECT_NEAR(sh[300], 0.5f, 0.01f);
  EXPECT_NEAR(sh[600], 0.75f, 0.01f);
  EXPECT_EQ(sh[900], 0.5f);
}

TEST(AudioSynth, LaysOutConcatenatesAndNormalises) {
  Buffer dst(4, 0.0f);
  // The three samples, doubled, land on indices 2, 3 and 4, one past the end of the four-frame
  // buffer.
  Synth::mix_into(dst, {1, 2, 3}, 2, 2.0f);
  EXPECT_EQ(dst, (Buffer{0, 0, 2, 4, 6}));  // grew
  Buffer loop(4, 0.0f);
  // The start becomes index 2, so 1 and 2 fill the last two places and 3 lands on index 0. A
  // wrapped mix keeps the buffer's length, which is the length of the loop.
  Synth::mix_into(loop, {1, 2, 3}, 6, 1.0f, true);  // starts at 6 % 4, overhang wraps
  EXPECT_EQ(loop, (Buffer{3, 0, 1, 2}));
  EXPECT_EQ(Synth::concat({{1}, {}, {2, 3}}), (Buffer{1, 2, 3}));

  Buffer n{0.1f, -0.4f, 0.2f};
  // The largest magnitude is 0.4, so every sample is scaled by 0.8 / 0.4 = 2 and keeps its sign.
  Synth::normalize(n, 0.8f);
  EXPECT_FLOAT_EQ(n[1], -0.8f);
  EXPECT_FLOAT_EQ(n[0], 0.2f);
  Buffer quiet(3, 0.0f);
  // Silence has a peak of 0, so there is no factor to scale by and the buffer must stay as it is
  // instead of filling with NaN.
  Synth::normalize(quiet);
  EXPECT_EQ(quiet, Buffer(3, 0.0f));
}

TEST(AudioSynth, CrossfadedLoopJoinsWithoutAJump) {
  Synth s;
  // 0.3 s of this tone ends a quarter period short of whole: cut plainly, it jumps from a crest
  // back to 0.
  const std::size_t loop = s.frames(0.3);
  const std::size_t overlap = s.frames(0.05);
  // 0.35 s is the loop plus the overlap. The crossfade uses up the extra 0.05 s and leaves exactly
  // loop frames.
  Buffer b = s.tone(Wave::Sine, 100.25 / 0.3, 0.35);
  Buffer cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(loop));
  const float smooth_step = step_p99(cut);
  // Confirms that a plain cut does jump here; otherwise the check after the crossfade would prove
  // nothing.
  ASSERT_GT(std::fabs(cut.back() - cut.front()), 2.0f * smooth_step);

  Synth::loop_crossfade(b, overlap);
  ASSERT_EQ(b.size(), loop);
  EXPECT_LT(std::fabs(b.back() - b.front()), 1.5f * smooth_step);
}

// ---------------------------------------------------------------- the game's clips

// Made once for the suite: the clips are read-only and making them is the slow part.
class AudioStandardClips : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lib_ = new engine::ClipLibrary(engine::make_standard_clips()); }
  static void TearDownTestSuite() {
    delete lib_;
    lib_ = nullptr;
  }
  // Handed out as const, so no test can change the clips that later tests share. Valid only
  // between the suite's set-up and tear-down.
  static const engine::ClipLibrary& lib() { return *lib_; }

 private:
  static inline engine::ClipLibrary* lib_ = nullptr;
};

TEST_F(AudioStandardClips, EveryClipIsThereSaneAndAudible) {
  struct Case {
    const char* name;
    double min_s, max_s;
    bool loops;
  };
  const Case cases[] = {
      {"Click", 0.01, 0.1, false},       {"sound_touch", 0.02, 0.2, false},
      {"SuccessAudio", 0.5, 2.0, false}, {"FailAudio", 0.5, 2.0, false},
      {"ohno", 0.4, 1.5, false},         {"coins", 0.2, 1.2, false},
      {"door", 0.4, 1.5, false},         {"splash", 0.3, 1.5, false},
      {"spray", 0.5, 2.0, false},        {"fire", 1.0, 4.0, true},
      {"bgm_menu", 2.0, 8.0, true},      {"bgm_house", 2.0, 8.0, true},
  };
  const engine::ClipLibrary& lib = this->lib();
  // The count must match too, so a clip added to the library without a row here fails the test.
  EXPECT_EQ(lib.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = lib.get(c.name);
    // Stops the test on a missing clip, because the lines below dereference it.
    ASSERT_NE(clip, nullptr);
    const auto& b = clip->samples();
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->sample_rate(), kRate);
    EXPECT_GE(clip->length(), c.min_s);
    EXPECT_LE(clip->length(), c.max_s);
    EXPECT_LE(peak(b), 0.95f);  // headroom, well clear of clipping
    EXPECT_GT(peak(b), 0.3f);
    EXPECT_GT(rms(b), 0.02);
    if (c.loops) {
      // The wrap from the last sample to the first is no rougher than the clip itself.
      EXPECT_LE(std::fabs(b.back() - b.front()), step_p99(b));
    } else {
      // One-shots start and end at rest, so they neither click on nor click off.
      EXPECT_LT(std::fabs(b.front()), 0.05f);
      EXPECT_LT(std::fabs(b.back()), 0.05f);
    }
  }
}

TEST_F(AudioStandardClips, AreTheSameOnEveryStart) {
  const engine::ClipLibrary& a = lib();
  // Builds a second library from scratch. The samples are compared exactly, so clip making must
  // not depend on the clock or on random state carried over from the first build.
  const engine::ClipLibrary b = engine::make_standard_clips();
  for (const std::string& name : a.names()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a.get(name)->samples(), b.get(name)->samples());
  }
}

TEST_F(AudioStandardClips, SuccessRisesFailFallsAndOhNoIsTwoFallingSyllables) {
  const engine::ClipLibrary& lib = this->lib();
  const auto& success = lib.get("SuccessAudio")->samples();
  const auto& fail = lib.get("FailAudio")->samples();
  // Zero crossings follow the bright chord well; autocorrelation follows the single notes.
  const double s_len = static_cast<double>(success.size()) / kRate;
  const double f_len = static_cast<double>(fail.size()) / kRate;
  // Compares the last 40 % of the clip with its first 30 %; the end must cross zero at least 1.3
  // times as often.
  EXPECT_GT(crossings_per_second(success, 0.6 * s_len, s_len),
            1.3 * crossings_per_second(success, 0.0, 0.3 * s_len));
  EXPECT_LT(pitch_hz(fail, 0.75 * f_len, 0.95 * f_len), 0.85 * pitch_hz(fail, 0.02, 0.2));

  // Two loud stretches with a near-silent breath between them.
  const auto& ohno = lib.get("ohno")->samples();
  // A hundredth of a second, which is why window indices are multiplied by 0.01 below to get
  // seconds.
  const std::size_t window = kRate / 100;
  std::vector<double> level;
  // A last piece shorter than a window is left out.
  for (std::size_t i = 0; i + window <= ohno.size(); i += window) {
    level.push_back(rms(ohno, i, i + window));
  }
  const double loudest = *std::max_element(level.begin(), level.end());
  // First and last window of each loud run, both inclusive.
  std::vector<std::pair<std::size_t, std::size_t>> syllables;
  for (std::size_t i = 0; i < level.size(); ++i) {
    // Windows under a fifth of the loudest count as silence and end the current run.
    if (level[i] < 0.2 * loudest) continue;
    // A window right after the current run extends it; after any quiet window a new run begins.
    if (!syllables.empty() && syllables.back().second + 1 == i) {
      syllables.back().second = i;
    } else {
      syllables.emplace_back(i, i);
    }
  }
  // Must hold before the entries 0 and 1 are read below.
  ASSERT_EQ(syllables.size(), 2u);
  // Counts only the quiet windows in between: runs ending at 20 and starting at 25 leave 4 of
  // them, or 0.04 s.
  const double gap = 0.01 * static_cast<double>(syllables[1].first - syllables[0].second - 1);
  EXPECT_GE(gap, 0.03);
  // The voice falls: the end of "no" sits well below "oh".
  const double oh_start = 0.01 * static_cast<double>(syllables[0].first);
  // The last window is inclusive, so its end lies one window further on.
  const double no_end = 0.01 * static_cast<double>(syllables[1].second + 1);
  EXPECT_LT(pitch_hz(ohno, no_end - 0.12, no_end), 0.8 * pitch_hz(ohno, oh_start, oh_start + 0.2));
}

// ---------------------------------------------------------------- Mixer

// A ramp of distinct, non-zero samples, so any misplaced sample shows.
class AudioMixer : public ::testing::Test {
 protected:
  static constexpr int kLen = 100;
  // The ramp climbs from 0.2 to 0.695, so a single voice at full volume stays below the limit of 1
  // and comes out unclamped.
  AudioMixer() {
    std::vector<float> s(kLen);
    for (int i = 0; i < kLen; ++i) s[static_cast<std::size_t>(i)] = 0.2f + 0.005f * i;
    ramp = make_clip("ramp", s);
  }
  std::vector<float> mix(int frames, int channels = 1) {
    // Filled with a value no mix can produce, so a frame that mix leaves unwritten, or adds to
    // instead of overwriting, shows up.
    std::vector<float> out(static_cast<std::size_t>(frames * channels), 123.0f);
    mixer.mix(out.data(), frames, channels);
    return out;
  }
  // The modulo lets the looping tests ask for positions beyond the end of the clip.
  float at(int i) const { return ramp->samples()[static_cast<std::size_t>(i % kLen)]; }

  // Declared before the mixer, which keeps a pointer to it: members are destroyed in reverse
  // order, so the log outlives the mixer.
  engine::Log log;
  Mixer mixer{kRate, &log};
  std::shared_ptr<const AudioClip> ramp;
};

TEST_F(AudioMixer, OneShotPlaysItsClipOnceThenIsSilent) {
  const auto id = mixer.play(ramp, 1.0f, false, "src");
  ASSERT_NE(id, engine::kNoVoice);
  EXPECT_TRUE(mixer.playing(id));
  // Pulled in odd-sized pieces, as a device might.
  std::vector<float> out;
  // The pulls add up to 150 frames. The clip ends 32 frames into the last one, so the switch to
  // silence is tested in the middle of a pull.
  for (int n : {7, 60, 1, 82}) {
    auto part = mix(n);
    out.insert(out.end(), part.begin(), part.end());
  }
  for (int i = 0; i < kLen; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], at(i)) << i;
  for (std::size_t i = kLen; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
  EXPECT_FALSE(mixer.playing(id));
  EXPECT_EQ(mixer.active_voices(), 0);
  // The id of an ended voice can still be asked about and reads as volume 0.
  EXPECT_EQ(mixer.volume(id), 0.0f);
  EXPECT_EQ(peak(mix(64)), 0.0f);
}

TEST_F(AudioMixer, LoopKeepsSoundingAndWrapsSampleExact) {
  const auto id = mixer.play(ramp, 1.0f, true);
  // Three full rounds and 17 frames more, so the wrap is crossed three times within one pull.
  const auto out = mix(kLen * 3 + 17);
  for (int i = 0; i < kLen * 3 + 17; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], at(i)) << i;
  EXPECT_TRUE(mixer.playing(id));
  // Stereo carries the same signal on both sides, carrying on where the mono pull stopped.
  const auto lr = mix(10, 2);
  for (int i = 0; i < 10; ++i) {
    // Frames are interleaved, left then right. The first one continues at position 317, which is
    // index 17 of the ramp.
    EXPECT_EQ(lr[static_cast<std::size_t>(2 * i)], at(kLen * 3 + 17 + i));
    EXPECT_EQ(lr[static_cast<std::size_t>(2 * i + 1)], at(kLen * 3 + 17 + i));
  }
}

TEST_F(AudioMixer, VolumeAndMasterScaleTheOutput) {
  struct Case {
    float volume, master, scale;
  };
  // Volume and master are each limited to the range 0 to 1 and then multiplied: 0.5 * 0.5 = 0.25,
  // 1.8 counts as 1, and a negative or NaN volume counts as 0.
  const Case cases[] = {{0.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.5f},  {1.0f, 1.0f, 1.0f},
                        {1.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.7f, 1.0f, 0.7f},
                        {1.8f, 1.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}, {NAN, 1.0f, 0.0f},
                        {1.0f, 3.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    SCOPED_TRACE(c.master);
    // A new mixer for each case, so voices from earlier rows cannot add to the output.
    Mixer m;
    m.set_master_volume(c.master);
    m.play(ramp, c.volume);
    std::vector<float> out(kLen);
    m.mix(out.data(), kLen);
    for (int i = 0; i < kLen; ++i) {
      ASSERT_NEAR(out[static_cast<std::size_t>(i)], at(i) * c.scale, 1e-6f) << i;
    }
  }
}

TEST_F(AudioMixer, VolumeChangeWhilePlayingGlidesToTheNewLevel) {
  const auto id = mixer.play(ramp, 1.0f, true);
  mix(40);
  mixer.set_volume(id, 0.25f);
  // The reported volume is the new target at once, while the sound is still on its way there.
  EXPECT_FLOAT_EQ(mixer.volume(id), 0.25f);
  const auto out = mix(Mixer::kRampFrames + 50);
  // No jump: the first sample after the change is still close to full level...
  EXPECT_NEAR(out[0], at(40), 0.01f);
  // ...and the level only ever goes down until it settles.
  for (int i = 1; i < Mixer::kRampFrames; ++i) {
    // Dividing by the ramp's own sample leaves the gain alone, since the ramp itself rises and
    // wraps. It is at least 0.2, so the division is well defined; the small allowance covers
    // rounding.
    ASSERT_LE(out[static_cast<std::size_t>(i)] / at(40 + i),
              out[static_cast<std::size_t>(i - 1)] / at(40 + i - 1) + 1e-6f);
  }
  for (int i = Mixer::kRampFrames; i < Mixer::kRampFrames + 50; ++i) {
    ASSERT_NEAR(out[static_cast<std::size_t>(i)], 0.25f * at(40 + i), 1e-6f) << i;
  }
}

TEST_F(AudioMixer, StopFadesOutAndEndsTheVoice) {
  const auto a = mixer.play(ramp, 1.0f, true);
  const auto b = mixer.play(ramp, 0.5f, true);
  mix(30);
  mixer.stop(a);
  // The voice counts as stopped immediately, although its fade is still to be heard in the next
  // pull.
  EXPECT_FALSE(mixer.playing(a));
  EXPECT_TRUE(mixer.playing(b));
  auto out = mix(Mixer::kRampFrames + 20);
  // Both voices still sound at frame 30, at levels 1 and 0.5; a hard cut would leave only 0.5
  // times the sample.
  EXPECT_NEAR(out[0], 1.5f * at(30), 0.02f);  // a fade, not a cut
  EXPECT_NEAR(out.back(), 0.5f * at(30 + Mixer::kRampFrames + 19), 1e-6f);
  EXPECT_EQ(mixer.active_voices(), 1);

  mixer.stop(engine::kNoVoice);  // harmless
  mixer.stop(a);
  mixer.set_volume(a, 1.0f);  // an ended voice stays ended
  EXPECT_FALSE(mixer.playing(a));

  mixer.play(ramp);
  mixer.stop_all();
  EXPECT_FALSE(mixer.playing(b));
  // A fade advances only as frames are pulled, so the mixer has to run past the whole ramp before
  // the voices are gone.
  mix(Mixer::kRampFrames + 1);
  EXPECT_EQ(mixer.active_voices(), 0);
  EXPECT_EQ(peak(mix(64)), 0.0f);
}

TEST_F(AudioMixer, RecordsEveryRequestWithoutADevice) {
  auto empty = make_clip("empty", {});
  mixer.play(ramp, 0.7f, false, "menu");
  mixer.play(ramp, 1.0f, true, "GameManager");
  mixer.play(empty, 0.4f, false, "shop");           // recorded, though nothing sounds
  mixer.play(nullptr, 0.8f, false, "GameManager");  // no clip: logged, not a request
  const auto plays = mixer.plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "ramp");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
  EXPECT_EQ(plays[0].source, "menu");
  EXPECT_FALSE(plays[0].loop);
  EXPECT_EQ(plays[1].source, "GameManager");
  EXPECT_TRUE(plays[1].loop);
  EXPECT_EQ(plays[2].clip, "empty");
  EXPECT_FLOAT_EQ(plays[2].volume, 0.4f);
  EXPECT_EQ(plays[0].serial, 1u);
  EXPECT_EQ(plays[1].serial, 2u);
  EXPECT_EQ(plays[2].serial, 3u);
  // Comparing the complete log also shows that the empty clip caused no message.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"audio: play without a clip on GameManager"}));

  mixer.clear_plays();
  EXPECT_TRUE(mixer.plays().empty());
  mixer.play(ramp, 2.0f);  // the record keeps what was asked
  ASSERT_EQ(mixer.plays().size(), 1u);
  // Clearing the list does not restart the numbering. The play without a clip took no number, so
  // this is the fourth.
  EXPECT_EQ(mixer.plays()[0].serial, 4u);
  EXPECT_FLOAT_EQ(mixer.plays()[0].volume, 2.0f);
}

TEST_F(AudioMixer, FullMixerGivesWayOnlyWithOneShots) {
  std::vector<engine::VoiceId> loops;
  for (int i = 0; i < Mixer::kMaxVoices; ++i) loops.push_back(mixer.play(ramp, 0.01f, true));
  // Looping voices are never displaced, so with every place taken by a loop the new request gets
  // no voice.
  EXPECT_EQ(mixer.play(ramp, 1.0f), engine::kNoVoice);
  // The refused request is recorded all the same, which accounts for the one extra entry.
  EXPECT_EQ(mixer.plays().size(), static_cast<std::size_t>(Mixer::kMaxVoices + 1));
  for (auto id : loops) EXPECT_TRUE(mixer.playing(id));

  mixer.stop_all();
  // Runs the fades to their end, so the stopped loops no longer hold the places that the one-shots
  // are about to fill.
  mix(Mixer::kRampFrames + 1);
  std::vector<engine::VoiceId> shots;
  for (int i = 0; i < Mixer::kMaxVoices; ++i) shots.push_back(mixer.play(ramp, 0.01f));
  const auto extra = mixer.play(ramp, 0.01f);
  EXPECT_NE(extra, engine::kNoVoice);
  EXPECT_FALSE(mixer.playing(shots.front()));  // the oldest gave way
  EXPECT_TRUE(mixer.playing(shots[1]));
  EXPECT_TRUE(mixer.playing(extra));
}

TEST_F(AudioMixer, SumsVoicesClampsTheSumAndResamplesOtherRates) {
  auto loud = make_clip("loud", std::vector<float>(50, 0.8f));
  // Two voices at 0.8 add up to 1.6, which has to come out as exactly 1.
  mixer.play(loud);
  mixer.play(loud);
  auto out = mix(10);
  for (float s : out) EXPECT_EQ(s, 1.0f);
  // With the 10 frames above this passes the clip's 50, so both loud voices have ended before the
  // next clip starts.
  mix(50);

  // Half the rate: twice as long, with the in-between samples interpolated.
  auto slow = make_clip("slow", {0.2f, 0.4f, 0.6f}, kRate / 2);
  mixer.play(slow);
  out = mix(8);
  // Each output frame advances half a source frame: 0.3 lies midway between 0.2 and 0.4. After the
  // last sample the clip blends towards silence, giving 0.6 / 2 = 0.3 and then zeros.
  const std::vector<float> expected{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.3f, 0.0f, 0.0f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

TEST_F(AudioMixer, AudioThreadCanPullWhileTheGamePlays) {
  std::atomic<bool> done{false};
  std::atomic<int> pulls{0};
  // Plays the part of the sound device: it pulls stereo blocks without pause while the loop below
  // changes the same mixer from the test's thread.
  std::thread device([&] {
    std::vector<float> buf(2 * 256);
    while (!done) {
      mixer.mix(buf.data(), 256, 2);
      for (float s : buf) ASSERT_LE(std::fabs(s), 1.0f);
      ++pulls;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // Every third voice loops and would stay until stopped, so starting, displacing and fading
    // voices all overlap with the pulls.
    const auto id = mixer.play(ramp, 0.5f, i % 3 == 0, "stress");
    mixer.set_volume(id, 0.25f);
    if (i % 5 == 0) mixer.stop(id);
    if (i % 100 == 0) mixer.stop_all();
  }
  while (pulls < 10) std::this_thread::yield();
  // Set only after ten pulls, because the loop above may finish before the other thread has done
  // much. The join must come before the test ends, since the thread uses the mixer and the flags
  // by reference.
  done = true;
  device.join();
  // Each of the 2000 requests left its entry, whether or not its voice was later displaced or
  // stopped.
  EXPECT_EQ(mixer.plays().size(), 2000u);
  EXPECT_LE(mixer.active_voices(), Mixer::kMaxVoices);
}

}  // namespace
