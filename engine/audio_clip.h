#pragma once
// A sound as the mixer plays it: mono float samples at a fixed rate, with the name the scenes
// and the play records use.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Largest absolute sample value; a NaN reads as out of range rather than vanishing.
float peak_of(const std::vector<float>& samples);

class AudioClip {
 public:
  // Every clip the game makes and the mixer's own rate.
  static constexpr int kSampleRate = 44100;

  AudioClip() = default;
  // Samples outside [-1, 1] and NaNs are clamped on the way in (NaN becomes 0), so a clip never
  // carries a value the mixer would have to guard against. A rate below 1 becomes kSampleRate.
  AudioClip(std::string name, std::vector<float> samples, int sample_rate = kSampleRate);

  const std::string& name() const { return name_; }
  int sample_rate() const { return sample_rate_; }
  const std::vector<float>& samples() const { return samples_; }
  std::size_t frames() const { return samples_.size(); }
  bool empty() const { return samples_.empty(); }
  // Length in seconds.
  double length() const { return static_cast<double>(samples_.size()) / sample_rate_; }
  // Largest absolute sample; 0 for an empty clip.
  float peak() const;
  // Root mean square over the whole clip; 0 for an empty clip.
  float rms() const;

 private:
  std::string name_;
  int sample_rate_ = kSampleRate;
  std::vector<float> samples_;
};

}  // namespace engine
