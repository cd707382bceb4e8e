#include "engine/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {

namespace {

float sanitize(float volume) {
  return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// Moves `gain` one ramp step towards `target`.
inline float ramp(float gain, float target) {
  constexpr float kStep = 1.0f / Mixer::kRampFrames;
  return gain < target ? std::min(target, gain + kStep) : std::max(target, gain - kStep);
}

}  // namespace

Mixer::Mixer(int sample_rate, Log* log)
    : sample_rate_(sample_rate >= 1 ? sample_rate : AudioClip::kSampleRate), log_(log) {}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                    std::string_view source) {
  if (!clip) {
    if (log_) {
      std::string line = "audio: play without a clip";
      if (!source.empty()) line += " on " + std::string(source);
      log_->write(line);
    }
    return kNoVoice;
  }
  {
    std::lock_guard lock(records_mutex_);
    plays_.push_back(PlayRecord{clip->name(), volume, std::string(source), loop, next_serial_++});
  }
  if (clip->empty()) return kNoVoice;

  const double step = static_cast<double>(clip->sample_rate()) / sample_rate_;
  const float gain = sanitize(volume);
  // The clip a reused slot still holds is dropped here, after the lock is released, so a
  // last reference never frees memory while the audio thread waits.
  std::shared_ptr<const AudioClip> released;
  std::lock_guard lock(mutex_);
  Voice* v = free_slot();
  if (!v) return kNoVoice;
  released = std::move(v->clip);
  v->clip = std::move(clip);
  v->id = next_id_++;
  v->position = 0.0;
  v->step = step;
  v->gain = gain;
  v->target = gain;
  v->loop = loop;
  v->active = true;
  v->stopping = false;
  return v->id;
}

Mixer::Voice* Mixer::free_slot() {
  Voice* best = nullptr;
  for (Voice& v : voices_) {
    if (!v.active) return &v;
    if (v.loop && !v.stopping) continue;
    // Take a fading voice before a sounding one, and the oldest of either kind.
    if (!best || (v.stopping && !best->stopping) ||
        (v.stopping == best->stopping && v.id < best->id)) {
      best = &v;
    }
  }
  return best;
}

Mixer::Voice* Mixer::find(VoiceId voice) {
  if (voice == kNoVoice) return nullptr;
  for (Voice& v : voices_) {
    if (v.active && v.id == voice) return &v;
  }
  return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId voice) const {
  return const_cast<Mixer*>(this)->find(voice);
}

void Mixer::set_volume(VoiceId voice, float volume) {
  std::lock_guard lock(mutex_);
  Voice* v = find(voice);
  if (v && !v->stopping) v->target = sanitize(volume);
}

float Mixer::volume(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(voice);
  return v && !v->stopping ? v->target : 0.0f;
}

void Mixer::stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  Voice* v = find(voice);
  if (!v) return;
  v->stopping = true;
  v->target = 0.0f;
}

void Mixer::stop_all() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    v.stopping = true;
    v.target = 0.0f;
  }
}

bool Mixer::playing(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(voice);
  return v && !v->stopping;
}

int Mixer::active_voices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::set_master_volume(float volume) {
  std::lock_guard lock(mutex_);
  master_target_ = sanitize(volume);
  // With nothing sounding there is nothing to glide: the next sound starts at the new level.
  const bool silent =
      std::none_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; });
  if (silent) master_gain_ = master_target_;
}

float Mixer::master_volume() const {
  std::lock_guard lock(mutex_);
  return master_target_;
}

void Mixer::render(Voice& v, float* out, int frames) {
  const float* data = v.clip->samples().data();
  const std::size_t n = v.clip->frames();
  const double length = static_cast<double>(n);
  int i = 0;
  // The common case, a clip at the mixer's rate at a settled volume: whole runs of samples,
  // which vectorise.
  if (v.step == 1.0 && v.gain == v.target && !v.stopping) {
    std::size_t at = static_cast<std::size_t>(v.position);
    if (static_cast<double>(at) == v.position) {
      const float g = v.gain;
      while (i < frames) {
        const std::size_t run = std::min(static_cast<std::size_t>(frames - i), n - at);
        const float* src = data + at;
        float* dst = out + i;
        for (std::size_t k = 0; k < run; ++k) dst[k] += src[k] * g;
        i += static_cast<int>(run);
        at += run;
        if (at == n) {
          if (!v.loop) {
            v.active = false;
            return;
          }
          at = 0;
        }
      }
      v.position = static_cast<double>(at);
      return;
    }
  }
  for (; i < frames; ++i) {
    if (v.gain != v.target) v.gain = ramp(v.gain, v.target);
    if (v.stopping && v.gain <= 0.0f) {
      v.active = false;
      return;
    }
    const std::size_t at = static_cast<std::size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(at));
    float s = data[at];
    if (frac != 0.0f) {
      // Past the last sample a loop reads on into its first one; a one-shot into silence.
      const float next = at + 1 < n ? data[at + 1] : (v.loop ? data[0] : 0.0f);
      s += (next - s) * frac;
    }
    out[i] += s * v.gain;
    v.position += v.step;
    if (v.position >= length) {
      if (!v.loop) {
        v.active = false;
        return;
      }
      v.position = std::fmod(v.position, length);
    }
  }
}

void Mixer::mix(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  // Render mono into the first `frames` floats, then spread it over the channels.
  std::fill(out, out + frames, 0.0f);
  {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
      if (v.active) render(v, out, frames);
    }
    if (master_gain_ == master_target_) {
      if (master_gain_ != 1.0f) {
        for (int i = 0; i < frames; ++i) out[i] *= master_gain_;
      }
    } else {
      for (int i = 0; i < frames; ++i) {
        master_gain_ = ramp(master_gain_, master_target_);
        out[i] *= master_gain_;
      }
    }
  }
  // Backwards, so the interleaved writes never overrun mono samples not yet read.
  for (int i = frames - 1; i >= 0; --i) {
    const float s = std::clamp(out[i], -1.0f, 1.0f);
    for (int c = channels - 1; c >= 0; --c) out[i * channels + c] = s;
  }
}

std::vector<PlayRecord> Mixer::plays() const {
  std::lock_guard lock(records_mutex_);
  return plays_;
}

void Mixer::clear_plays() {
  std::lock_guard lock(records_mutex_);
  plays_.clear();
}

}  // namespace engine
