#pragma once
// The game's mixer: a fixed set of voices, each playing one clip once or looping, summed into
// a buffer that whatever output there is pulls. It knows no device; app/ feeds it to one in a
// window, and headless runs never pull at all. Either way every play request is recorded, so
// tests can check what the game played, at which volume, on which source.
//
// Threads: play, stop and the volume calls are for the main thread; mix() is for the output's
// audio thread. They share the voices under one mutex that mix() holds only while it renders.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_clip.h"

namespace engine {

class Log;

using VoiceId = std::uint64_t;
inline constexpr VoiceId kNoVoice = 0;

// One play request as the game made it.
struct PlayRecord {
  std::string clip;
  float volume = 1.0f;  // as asked, before clamping
  std::string source;   // the audio source that asked, "" if none was named
  bool loop = false;
  std::uint64_t serial = 0;  // 1, 2, 3, ... over the mixer's life; clear_plays() keeps counting
};

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  // Volume changes and stops glide over this many frames (about 6 ms) instead of clicking.
  static constexpr int kRampFrames = 256;

  // `log`, if given, gets one line for each play without a clip; it must outlive the mixer.
  explicit Mixer(int sample_rate = AudioClip::kSampleRate, Log* log = nullptr);

  int sample_rate() const { return sample_rate_; }

  // Main thread. Records the request, then starts `clip` from its first sample at `volume`
  // (clamped to [0, 1], NaN as 0), once or looping until stopped. A clip at another rate is
  // resampled. Returns the voice, or kNoVoice when nothing sounds: an empty clip, or every
  // voice busy with a loop (busy one-shots give way, oldest first). A null clip is not a
  // request: it is logged, not recorded, and returns kNoVoice.
  VoiceId play(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = false,
               std::string_view source = {});

  // Main thread. Calls on a voice that has ended (or never was) do nothing.
  // The new volume is reached within kRampFrames.
  void set_volume(VoiceId voice, float volume);
  // The voice's target volume, 0 once it has ended.
  float volume(VoiceId voice) const;
  // Fades the voice out within kRampFrames; playing() is false from this call on.
  void stop(VoiceId voice);
  void stop_all();
  // True from play() until the clip ends (one-shot) or stop().
  bool playing(VoiceId voice) const;
  // Voices still producing sound, fading ones included.
  int active_voices() const;

  // Applies to every voice, ramped like a voice's volume while anything sounds; clamped to
  // [0, 1].
  void set_master_volume(float volume);
  float master_volume() const;

  // Audio thread (or a test). Overwrites `frames` frames of `channels` interleaved channels
  // (the same signal on each) with the next stretch of the mix, clamped to [-1, 1], and
  // advances every voice; a one-shot ends after its last sample. Never allocates.
  void mix(float* out, int frames, int channels = 1);

  // Main thread. Every recorded request since the last clear_plays(), oldest first.
  std::vector<PlayRecord> plays() const;
  void clear_plays();

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // kept after the end, released by the main thread
    VoiceId id = kNoVoice;
    double position = 0.0;  // in clip frames
    double step = 1.0;      // clip frames per output frame
    float gain = 0.0f;      // current, moves towards target
    float target = 0.0f;
    bool loop = false;
    bool active = false;    // producing sound
    bool stopping = false;  // fading out after stop()
  };

  Voice* find(VoiceId voice);
  const Voice* find(VoiceId voice) const;
  // The slot to start a new voice in: a free one, else the oldest one-shot (fading ones
  // first); null when every voice is a sounding loop. Caller holds mutex_.
  Voice* free_slot();
  // Adds one voice into `out` (mono). Caller holds mutex_.
  void render(Voice& v, float* out, int frames);

  const int sample_rate_;
  Log* log_;

  mutable std::mutex mutex_;  // voices_, next_id_ and the master gains
  std::array<Voice, kMaxVoices> voices_;
  VoiceId next_id_ = 1;
  float master_gain_ = 1.0f;
  float master_target_ = 1.0f;

  mutable std::mutex records_mutex_;  // plays_ and next_serial_, never taken by mix()
  std::vector<PlayRecord> plays_;
  std::uint64_t next_serial_ = 1;
};

}  // namespace engine
