/*
 * Connects scene objects to the mixer. Audio builds the standard clips through a future and
 * collects them on first use; AudioSource finds that service through its world and keeps the voice
 * of its own clip, so that stop() and set_volume() can reach it later.
 */
#include "engine/audio_source.h"

#include <system_error>

#include "engine/object.h"
#include "engine/standard_clips.h"
#include "engine/world.h"

namespace engine {

Audio::Audio(World& world) : Service(world), mixer_(AudioClip::kSampleRate, &world.log()) {
#ifdef __EMSCRIPTEN__
  // The browser build has no threads to spare: made on first use.
  synthesizing_ = std::async(std::launch::deferred, make_standard_clips);
#else
  try {
    synthesizing_ = std::async(std::launch::async, make_standard_clips);
  } catch (const std::system_error&) {
    // When no thread can be started, the work is put off and runs inside the first clips() call,
    // on the caller's thread.
    synthesizing_ = std::async(std::launch::deferred, make_standard_clips);
  }
#endif
}

ClipLibrary& Audio::clips() {
  // get() leaves the future invalid, so the result is moved in once and later calls return clips_
  // directly.
  if (synthesizing_.valid()) clips_ = synthesizing_.get();
  return clips_;
}

std::shared_ptr<const AudioClip> Audio::clip(const std::string& name) {
  auto c = clips().get(name);
  if (!c) world().log().write("audio: no clip named " + name);
  return c;
}

Mixer& AudioSource::mixer() {
  return world().service<Audio>().mixer();
}

std::string AudioSource::source_name() const {
  return object().name();
}

void AudioSource::play_one_shot(const std::shared_ptr<const AudioClip>& c, float volume_scale) {
  if (!c || !is_active_and_enabled()) return;
  // The voice is not kept, so stop() and set_volume() do not affect a one-shot; volume 0.5 with
  // scale 0.5 starts it at 0.25.
  mixer().play(c, volume * volume_scale, false, source_name());
}

void AudioSource::play() {
  if (!clip || !is_active_and_enabled()) return;
  if (voice_ != kNoVoice) mixer().stop(voice_);
  voice_ = mixer().play(clip, volume, loop, source_name());
}

void AudioSource::stop() {
  if (voice_ == kNoVoice) return;
  mixer().stop(voice_);
  voice_ = kNoVoice;
}

bool AudioSource::is_playing() const {
  auto* audio = world().find_service<Audio>();
  return audio && voice_ != kNoVoice && audio->mixer().playing(voice_);
}

void AudioSource::set_volume(float v) {
  volume = v;
  if (voice_ != kNoVoice) mixer().set_volume(voice_, v);
}

void AudioSource::on_enable() {
  if (play_on_enable) play();
}

void AudioSource::on_disable() {
  stop();
}

}  // namespace engine
