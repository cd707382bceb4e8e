#pragma once
// Sound in the scene: the world's Audio service holds the mixer and the synthesized clips; an
// AudioSource component plays them, once at a volume or looping as its own clip.

#include <future>
#include <memory>
#include <string>

#include "engine/audio_clip.h"
#include "engine/clip_library.h"
#include "engine/component.h"
#include "engine/mixer.h"
#include "engine/service.h"

namespace engine {

class Audio : public Service {
 public:
  // Starts synthesizing the standard clips (about 10 ms) on a worker; the first look at them
  // waits for the rest. A window's start opens the display and GL meanwhile.
  explicit Audio(World& world);
  Mixer& mixer() { return mixer_; }
  ClipLibrary& clips();
  // The clip of that name, or null (logged once per name) when there is none.
  std::shared_ptr<const AudioClip> clip(const std::string& name);

 private:
  Mixer mixer_;
  std::future<ClipLibrary> synthesizing_;
  ClipLibrary clips_;
};

class AudioSource : public Component {
 public:
  // The source's own clip, played by play() (and at enable with play_on_enable).
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool play_on_enable = false;

  // Plays `c` once at `volume_scale` × this source's volume, beside whatever already plays.
  // A null clip does nothing.
  void play_one_shot(const std::shared_ptr<const AudioClip>& c, float volume_scale = 1.0f);
  // Starts the source's own clip from the beginning (stopping an earlier play of it).
  void play();
  void stop();
  bool is_playing() const;
  // Changes the volume of what plays now and of later plays.
  void set_volume(float v);

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  Mixer& mixer();
  std::string source_name() const;
  VoiceId voice_ = kNoVoice;
};

}  // namespace engine
