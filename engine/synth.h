#pragma once
// A small synthesizer for making the game's sounds in code: oscillators, noise, envelopes,
// filters and the glue to lay segments out on a timeline. Everything works on plain mono float
// buffers at one sample rate; clip() wraps a finished buffer as an AudioClip.
//
// The generators and filters are cheap on purpose (a sine table, one biquad per filter) because
// every clip is made at start-up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio_clip.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw };

// Envelope times in seconds; sustain is a level in [0, 1].
struct Adsr {
  double attack = 0.01;
  double decay = 0.1;
  float sustain = 0.7f;
  double release = 0.1;
};

// One moment of a vowel for formant_filter(): at `at` seconds into the buffer the three
// resonances sit at `hz` with these gains. Bandwidths follow the centres (a fixed Q).
struct FormantKey {
  double at = 0.0;
  std::array<double, 3> hz{};
  std::array<float, 3> gain{1.0f, 1.0f, 1.0f};
};

// The sine partials of a struck sound: frequency ratios to the note's pitch with their
// amplitudes. Up to four; the list ends at the first amplitude of 0.
struct Timbre {
  std::array<double, 4> ratio{1.0, 0.0, 0.0, 0.0};
  std::array<float, 4> amp{1.0f, 0.0f, 0.0f, 0.0f};
};

class Synth {
 public:
  using Buffer = std::vector<float>;

  // `seed` drives noise(): the same seed makes the same sounds every start.
  explicit Synth(int sample_rate = AudioClip::kSampleRate, std::uint32_t seed = 0x5eedu);

  int sample_rate() const { return sample_rate_; }
  // Frames in `seconds`, rounded to the nearest frame; 0 for negative or NaN.
  std::size_t frames(double seconds) const;
  Buffer silence(double seconds) const { return Buffer(frames(seconds), 0.0f); }

  // --- generators; each returns frames(seconds) samples at amplitude 1 ---

  // An oscillator whose pitch glides exponentially from `from_hz` to `to_hz` over the buffer
  // (equal values hold the pitch). Square and saw are band-limited at their edges so high notes
  // do not alias into noise. Frequencies at or below 0 give silence.
  Buffer tone(Wave wave, double from_hz, double to_hz, double seconds) const;
  Buffer tone(Wave wave, double hz, double seconds) const { return tone(wave, hz, hz, seconds); }
  // White noise in [-1, 1] from the synth's own generator.
  Buffer noise(double seconds);
  // Next value of that generator in [0, 1), for placing random events.
  double random();

  // --- shapers, in place ---

  // Attack, decay to sustain, hold; over the last `release` seconds the level fades linearly
  // from wherever it is to 0 at the last sample.
  void adsr(Buffer& b, const Adsr& env) const;
  // A linear attack, then an exponential fall that halves every `half_life` seconds.
  void pluck(Buffer& b, double attack, double half_life) const;
  // A piecewise-linear gain through (seconds, level) points, sorted by time; the first level
  // holds before the first point and the last after the last one.
  void shape(Buffer& b, const std::vector<std::pair<double, float>>& points) const;
  // Linear fades at both ends.
  void fade(Buffer& b, double in_seconds, double out_seconds) const;
  // Second-order filters (Q 0.707 for low and high pass). Cut-offs are kept below Nyquist.
  void lowpass(Buffer& b, double cutoff_hz) const;
  void highpass(Buffer& b, double cutoff_hz) const;
  // A resonance at `centre_hz` with unit gain at the centre.
  void bandpass(Buffer& b, double centre_hz, double q) const;
  // Three parallel resonances whose centres and gains move through `keys` (sorted by time,
  // held before the first and after the last): a buzzy source turns into a vowel.
  void formant_filter(Buffer& b, const std::vector<FormantKey>& keys) const;
  static void gain(Buffer& b, float g);
  // Multiplies sample by sample; `by` shorter than `b` leaves the rest of `b` silent.
  static void multiply(Buffer& b, const Buffer& by);

  // --- notes ---

  // A struck note, the cheap path the music is built from: the timbre's partials at `hz`, a
  // linear attack, then an exponential fall halving every `half_life` seconds and a short fade
  // at the very end, mixed times `g` into `dst` from frame `at` for `seconds` (growing `dst`,
  // or folding onto its start with `wrap`, as mix_into() does). Partials at or above Nyquist
  // are left out.
  void strike(Buffer& dst, std::size_t at, double hz, double seconds, const Timbre& timbre,
              double attack, double half_life, float g = 1.0f, bool wrap = false) const;

  // --- layout ---

  // Adds `src` times `g` into `dst` from frame `at`. Past the end, `dst` grows, or with `wrap`
  // the overhang folds back onto the start, so a note that rings across a loop's end is heard
  // again at its beginning and the loop joins without a seam.
  static void mix_into(Buffer& dst, const Buffer& src, std::size_t at, float g = 1.0f,
                       bool wrap = false);
  static Buffer concat(const std::vector<Buffer>& parts);
  // Scales so the largest absolute sample is `peak`; a silent buffer stays silent.
  static void normalize(Buffer& b, float peak = 0.9f);
  // For a buffer rendered `overlap` frames longer than its loop: crossfades that extra tail
  // into the head and drops it, so the last sample runs on into the first.
  static void loop_crossfade(Buffer& b, std::size_t overlap);

  AudioClip clip(std::string name, Buffer b) const;

 private:
  int sample_rate_;
  std::uint32_t state_;
};

}  // namespace engine
