#include "engine/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTableSize = 4096;

// One period of sine with a guard entry, so interpolation never reads past the end.
const std::array<float, kTableSize + 1>& sine_table() {
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) {
      t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kTableSize));
    }
    return t;
  }();
  return table;
}

// phase in [0, 1).
inline float table_sine(const float* t, double phase) {
  const double x = phase * kTableSize;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  return t[i] + (t[i + 1] - t[i]) * f;
}

// Smooths the jump of a saw or square edge over one sample each side (polynomial band-limited
// step), which removes most of the aliasing at almost no cost.
inline double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Runs an oscillator body over `n` samples with an exponential pitch glide. `f(phase, dt)`
// returns the sample; the increment stays below Nyquist or the sample is silent.
template <typename F>
void run_oscillator(std::vector<float>& out, double inc, double ratio, F f) {
  double phase = 0.0;
  for (float& s : out) {
    s = inc < 0.5 ? static_cast<float>(f(phase, inc)) : 0.0f;
    phase += inc;
    if (phase >= 1.0) phase -= std::floor(phase);
    inc *= ratio;
  }
}

// Transposed direct form II: two state values, and steady when coefficients move.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  float step(float in) {
    const double x = in;
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
  }
};

enum class FilterKind { Low, High, Band };

// Coefficients from the well-known audio-EQ cookbook formulas. Keeps the filter's state, so a
// filter can move while it runs.
void set_filter(Biquad& q, FilterKind kind, double hz, double quality, int rate) {
  hz = std::clamp(hz, 1.0, 0.45 * rate);
  quality = std::max(quality, 0.05);
  const double w0 = 2.0 * kPi * hz / rate;
  const double c = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * quality);
  const double a0 = 1.0 + alpha;
  double b0 = 0, b1 = 0, b2 = 0;
  switch (kind) {
    case FilterKind::Low:
      b0 = (1.0 - c) / 2.0;
      b1 = 1.0 - c;
      b2 = b0;
      break;
    case FilterKind::High:
      b0 = (1.0 + c) / 2.0;
      b1 = -(1.0 + c);
      b2 = b0;
      break;
    case FilterKind::Band:
      b0 = alpha;
      b1 = 0.0;
      b2 = -alpha;
      break;
  }
  q.b0 = b0 / a0;
  q.b1 = b1 / a0;
  q.b2 = b2 / a0;
  q.a1 = -2.0 * c / a0;
  q.a2 = (1.0 - alpha) / a0;
}

void run_filter(std::vector<float>& b, FilterKind kind, double hz, double quality, int rate) {
  Biquad q;
  set_filter(q, kind, hz, quality, rate);
  for (float& s : b) s = q.step(s);
}

}  // namespace

Synth::Synth(int sample_rate, std::uint32_t seed)
    : sample_rate_(sample_rate >= 1 ? sample_rate : AudioClip::kSampleRate),
      state_(seed != 0 ? seed : 0x5eedu) {}

std::size_t Synth::frames(double seconds) const {
  if (!(seconds > 0.0)) return 0;
  return static_cast<std::size_t>(std::lround(seconds * sample_rate_));
}

Synth::Buffer Synth::tone(Wave wave, double from_hz, double to_hz, double seconds) const {
  Buffer b(frames(seconds), 0.0f);
  if (b.empty() || !(from_hz > 0.0) || !(to_hz > 0.0)) return b;
  const double inc = from_hz / sample_rate_;
  const double ratio =
      b.size() > 1 ? std::pow(to_hz / from_hz, 1.0 / static_cast<double>(b.size() - 1)) : 1.0;
  switch (wave) {
    case Wave::Sine: {
      const float* t = sine_table().data();
      run_oscillator(b, inc, ratio, [t](double p, double) { return table_sine(t, p); });
      break;
    }
    case Wave::Triangle:
      // Starts at 0 and rises, like the sine, so a note needs no attack to avoid a click.
      run_oscillator(b, inc, ratio, [](double p, double) {
        double q = p + 0.25;
        if (q >= 1.0) q -= 1.0;
        return 1.0 - 4.0 * std::fabs(q - 0.5);
      });
      break;
    case Wave::Saw:
      run_oscillator(b, inc, ratio,
                     [](double p, double dt) { return 2.0 * p - 1.0 - poly_blep(p, dt); });
      break;
    case Wave::Square:
      run_oscillator(b, inc, ratio, [](double p, double dt) {
        double v = p < 0.5 ? 1.0 : -1.0;
        double half = p + 0.5;
        if (half >= 1.0) half -= 1.0;
        return v + poly_blep(p, dt) - poly_blep(half, dt);
      });
      break;
  }
  return b;
}

namespace {

// xorshift32: tiny, fast and the same on every platform.
inline std::uint32_t next_random(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

double Synth::random() {
  return static_cast<double>(next_random(state_) >> 8) / 16777216.0;
}

Synth::Buffer Synth::noise(double seconds) {
  Buffer b(frames(seconds));
  std::uint32_t state = state_;
  for (float& s : b) {
    // 23 random mantissa bits under the exponent of 2 give a float in [2, 4).
    const std::uint32_t bits = 0x40000000u | (next_random(state) >> 9);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    s = f - 3.0f;
  }
  state_ = state;
  return b;
}

void Synth::adsr(Buffer& b, const Adsr& env) const {
  const std::size_t n = b.size();
  const std::size_t a = frames(env.attack);
  const std::size_t d = frames(env.decay);
  const std::size_t r = std::min(frames(env.release), n);
  const float sustain = std::clamp(env.sustain, 0.0f, 1.0f);
  for (std::size_t i = 0; i < n; ++i) {
    float g = sustain;
    if (i < a) {
      g = static_cast<float>(i) / static_cast<float>(a);
    } else if (i < a + d) {
      g = 1.0f - (1.0f - sustain) * static_cast<float>(i - a) / static_cast<float>(d);
    }
    if (r > 0 && i + r >= n) {
      // The release fades from wherever the envelope is, so a note shorter than its envelope
      // is cut smoothly rather than clicking off.
      g *= static_cast<float>(n - 1 - i) / static_cast<float>(r);
    }
    b[i] *= g;
  }
}

void Synth::pluck(Buffer& b, double attack, double half_life) const {
  const std::size_t a = frames(attack);
  const double hl = std::max(half_life, 1e-4) * sample_rate_;
  const double k = std::pow(0.5, 1.0 / hl);
  double g = 1.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i < a) {
      b[i] *= static_cast<float>(i) / static_cast<float>(a);
    } else {
      b[i] *= static_cast<float>(g);
      g *= k;
    }
  }
  // The last few samples fade to nothing, so a note cut short does not click.
  const std::size_t tail = std::min<std::size_t>(64, b.size());
  for (std::size_t i = 0; i < tail; ++i) {
    b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
  }
}

void Synth::shape(Buffer& b, const std::vector<std::pair<double, float>>& points) const {
  if (points.empty() || b.empty()) return;
  const std::size_t n = b.size();
  // Frame where each point sits, clamped to the buffer.
  auto frame_of = [&](double t) { return std::min(n, frames(t)); };
  std::size_t i = 0;
  for (const std::size_t end = frame_of(points.front().first); i < end; ++i) {
    b[i] *= points.front().second;
  }
  for (std::size_t k = 1; k < points.size() && i < n; ++k) {
    const std::size_t from = frame_of(points[k - 1].first);
    const std::size_t to = frame_of(points[k].first);
    const float g0 = points[k - 1].second;
    const float step = to > from ? (points[k].second - g0) / static_cast<float>(to - from) : 0.0f;
    for (; i < to; ++i) b[i] *= g0 + step * static_cast<float>(i - from);
  }
  for (; i < n; ++i) b[i] *= points.back().second;
}

void Synth::fade(Buffer& b, double in_seconds, double out_seconds) const {
  const std::size_t n = b.size();
  const std::size_t in = std::min(frames(in_seconds), n);
  const std::size_t out = std::min(frames(out_seconds), n);
  for (std::size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i) {
    b[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
  }
}

void Synth::lowpass(Buffer& b, double cutoff_hz) const {
  run_filter(b, FilterKind::Low, cutoff_hz, 0.7071, sample_rate_);
}

void Synth::highpass(Buffer& b, double cutoff_hz) const {
  run_filter(b, FilterKind::High, cutoff_hz, 0.7071, sample_rate_);
}

void Synth::bandpass(Buffer& b, double centre_hz, double q) const {
  run_filter(b, FilterKind::Band, centre_hz, q, sample_rate_);
}

void Synth::formant_filter(Buffer& b, const std::vector<FormantKey>& keys) const {
  if (keys.empty() || b.empty()) return;
  // Coefficients move every block: smooth enough for speech-like glides and far cheaper than
  // recomputing them per sample.
  constexpr std::size_t kBlock = 32;
  std::array<Biquad, 3> bank;
  std::size_t next = 0;
  for (std::size_t start = 0; start < b.size(); start += kBlock) {
    const double t = static_cast<double>(start) / sample_rate_;
    while (next < keys.size() && keys[next].at <= t) ++next;
    const FormantKey& k0 = keys[next == 0 ? 0 : next - 1];
    const FormantKey& k1 = keys[next == keys.size() ? keys.size() - 1 : next];
    const double span = k1.at - k0.at;
    const double u = (next == 0 || next == keys.size() || span <= 0.0) ? (next == 0 ? 0.0 : 1.0)
                                                                       : (t - k0.at) / span;
    std::array<float, 3> gains{};
    for (std::size_t f = 0; f < 3; ++f) {
      const double hz = k0.hz[f] + (k1.hz[f] - k0.hz[f]) * u;
      // Wider resonances higher up, as in a voice.
      const double bandwidth = 50.0 + 0.06 * hz;
      set_filter(bank[f], FilterKind::Band, hz, hz / bandwidth, sample_rate_);
      gains[f] = static_cast<float>(k0.gain[f] + (k1.gain[f] - k0.gain[f]) * u);
    }
    const std::size_t end = std::min(start + kBlock, b.size());
    for (std::size_t i = start; i < end; ++i) {
      const float x = b[i];
      b[i] = gains[0] * bank[0].step(x) + gains[1] * bank[1].step(x) + gains[2] * bank[2].step(x);
    }
  }
}

namespace {

constexpr std::size_t kStrikeBlock = 64;

// The inner loops of strike(), kept apart with restrict pointers so they vectorise.
inline void add_turns(float* __restrict v, const float* __restrict cos_j,
                      const float* __restrict sin_j, float s0, float c0) {
  for (std::size_t j = 0; j < kStrikeBlock; ++j) v[j] += s0 * cos_j[j] + c0 * sin_j[j];
}

inline void add_scaled(float* __restrict d, const float* __restrict e, const float* __restrict v,
                       float g, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) d[j] += g * e[j] * v[j];
}

}  // namespace

void Synth::strike(Buffer& dst, std::size_t at, double hz, double seconds, const Timbre& timbre,
                   double attack, double half_life, float g, bool wrap) const {
  const std::size_t n = frames(seconds);
  if (n == 0 || !(hz > 0.0) || (wrap && dst.empty())) return;
  if (!wrap && at + n > dst.size()) dst.resize(at + n, 0.0f);

  // Works in blocks: each partial is a phasor turned once a block, and within a block every
  // sample comes from it by a fixed table of turns, so the inner loops are plain multiply-adds
  // the compiler can vectorise. This is what keeps start-up quick.
  constexpr std::size_t kBlock = kStrikeBlock;
  alignas(16) float cos_j[4][kBlock];
  alignas(16) float sin_j[4][kBlock];
  double pc[4], ps[4];          // each phasor at the block's first sample
  double turn_c[4], turn_s[4];  // its turn over one block
  float amp[4];
  std::size_t count = 0;
  for (std::size_t k = 0; k < 4 && timbre.amp[k] != 0.0f; ++k) {
    const double cycles = hz * timbre.ratio[k] / sample_rate_;
    if (!(cycles > 0.0) || cycles >= 0.5) continue;
    const double w = 2.0 * kPi * cycles;
    const double step_c = std::cos(w), step_s = std::sin(w);
    double c = 1.0, s = 0.0;
    for (std::size_t j = 0; j < kBlock; ++j) {
      cos_j[count][j] = static_cast<float>(c);
      sin_j[count][j] = static_cast<float>(s);
      const double nc = c * step_c - s * step_s;
      s = s * step_c + c * step_s;
      c = nc;
    }
    turn_c[count] = c;
    turn_s[count] = s;
    pc[count] = 1.0;
    ps[count] = 0.0;
    amp[count] = timbre.amp[k];
    ++count;
  }
  if (count == 0) return;

  const std::size_t a = frames(attack);
  const double decay = std::pow(0.5, 1.0 / (std::max(half_life, 1e-4) * sample_rate_));
  alignas(16) float decay_j[kBlock];
  for (std::size_t j = 0; j < kBlock; ++j) {
    decay_j[j] = static_cast<float>(std::pow(decay, static_cast<double>(j)));
  }
  const double decay_block = std::pow(decay, static_cast<double>(kBlock));
  const std::size_t tail_start = n > 64 ? n - 64 : 0;
  double env = 1.0;  // the decay at the next sample past the attack

  std::size_t idx = wrap ? at % dst.size() : at;
  for (std::size_t i0 = 0; i0 < n; i0 += kBlock) {
    alignas(16) float v[kBlock] = {};
    for (std::size_t k = 0; k < count; ++k) {
      add_turns(v, cos_j[k], sin_j[k], static_cast<float>(ps[k]) * amp[k],
                static_cast<float>(pc[k]) * amp[k]);
      const double nc = pc[k] * turn_c[k] - ps[k] * turn_s[k];
      ps[k] = ps[k] * turn_c[k] + pc[k] * turn_s[k];
      pc[k] = nc;
    }
    alignas(16) float e[kBlock];
    if (i0 >= a) {
      const float ef = static_cast<float>(env);
      for (std::size_t j = 0; j < kBlock; ++j) e[j] = ef * decay_j[j];
      env *= decay_block;
    } else {
      // The block where the attack ends steps the decay sample by sample, so `env` is exact
      // for the next full block.
      for (std::size_t j = 0; j < kBlock; ++j) {
        const std::size_t i = i0 + j;
        if (i < a) {
          e[j] = static_cast<float>(i) / static_cast<float>(a);
        } else {
          e[j] = static_cast<float>(env);
          env *= decay;
        }
      }
    }
    const std::size_t len = std::min(kBlock, n - i0);
    for (std::size_t i = std::max(i0, tail_start); i < i0 + len; ++i) {
      e[i - i0] *= static_cast<float>(n - 1 - i) / static_cast<float>(n - tail_start);
    }
    // At most two contiguous runs: up to the buffer's end, then (wrapping) from its start.
    for (std::size_t j = 0; j < len;) {
      const std::size_t run = std::min(len - j, dst.size() - idx);
      add_scaled(dst.data() + idx, e + j, v + j, g, run);
      j += run;
      idx += run;
      if (idx == dst.size()) idx = 0;
    }
  }
}

void Synth::gain(Buffer& b, float g) {
  for (float& s : b) s *= g;
}

void Synth::multiply(Buffer& b, const Buffer& by) {
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= i < by.size() ? by[i] : 0.0f;
}

void Synth::mix_into(Buffer& dst, const Buffer& src, std::size_t at, float g, bool wrap) {
  if (src.empty()) return;
  if (!wrap) {
    if (at + src.size() > dst.size()) dst.resize(at + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[at + i] += g * src[i];
    return;
  }
  if (dst.empty()) return;
  std::size_t j = at % dst.size();
  for (float s : src) {
    dst[j] += g * s;
    if (++j == dst.size()) j = 0;
  }
}

Synth::Buffer Synth::concat(const std::vector<Buffer>& parts) {
  std::size_t total = 0;
  for (const auto& p : parts) total += p.size();
  Buffer out;
  out.reserve(total);
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void Synth::normalize(Buffer& b, float peak) {
  const float p = peak_of(b);
  if (p > 0.0f && std::isfinite(p)) gain(b, peak / p);
}

void Synth::loop_crossfade(Buffer& b, std::size_t overlap) {
  if (overlap == 0 || b.size() < 2 * overlap) return;
  const std::size_t loop = b.size() - overlap;
  for (std::size_t i = 0; i < overlap; ++i) {
    // Equal-power weights: the head and the tail are unrelated material (noise), so their powers
    // add, not their amplitudes.
    const double w = (static_cast<double>(i) + 0.5) / static_cast<double>(overlap);
    const double in = std::sin(0.5 * kPi * w);
    const double out = std::cos(0.5 * kPi * w);
    b[i] = static_cast<float>(b[i] * in + b[loop + i] * out);
  }
  b.resize(loop);
}

AudioClip Synth::clip(std::string name, Buffer b) const {
  return AudioClip(std::move(name), std::move(b), sample_rate_);
}

}  // namespace engine
