#include "engine/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)),
      sample_rate_(sample_rate >= 1 ? sample_rate : kSampleRate),
      samples_(std::move(samples)) {
  // Checked first with a pass that vectorises; clips made by the game are always in range.
  if (peak() <= 1.0f) return;
  for (float& s : samples_) s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
}

float peak_of(const std::vector<float>& samples) {
  // On bit patterns: for non-negative floats integer order is float order, and a NaN sorts
  // above infinity. The loop vectorises, where a float max would not, for NaN's sake.
  std::int32_t top = 0;
  for (float s : samples) {
    std::int32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    bits &= 0x7fffffff;
    top = bits > top ? bits : top;
  }
  float p;
  std::memcpy(&p, &top, sizeof p);
  return p;
}

float AudioClip::peak() const {
  return peak_of(samples_);
}

float AudioClip::rms() const {
  if (samples_.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : samples_) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

}  // namespace engine
