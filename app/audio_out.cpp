#include "app/audio_out.h"

#include <SDL.h>

#include <cstring>
#include <optional>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define BW_QUIET_ALSA 1
#endif

#include "engine/log.h"
#include "engine/mixer.h"

namespace app {

namespace {

// Picks the driver for one SDL_InitSubSystem call and puts the hint back afterwards, so a test's
// choice does not follow the process around.
class DriverHint {
 public:
  explicit DriverHint(const std::string& driver) : active_(!driver.empty()) {
    if (!active_) return;
    if (const char* old = SDL_GetHint(SDL_HINT_AUDIODRIVER)) old_ = old;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  }
  ~DriverHint() {
    if (!active_) return;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (old_) SDL_SetHint(SDL_HINT_AUDIODRIVER, old_->c_str());
  }
  DriverHint(const DriverHint&) = delete;
  DriverHint& operator=(const DriverHint&) = delete;

 private:
  bool active_;
  std::optional<std::string> old_;
};

#ifdef BW_QUIET_ALSA
extern "C" void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}
#endif

// The sound library under SDL prints its own errors on stderr (four lines at every start on a
// machine with no sound card); the game's one log line says what matters. Its error handler is
// process-wide, so it is set on whichever copy SDL uses; without the library this does nothing.
void quiet_sound_library_errors() {
#ifdef BW_QUIET_ALSA
  static const bool done = [] {
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
      set(&ignore_alsa_error);
    return true;  // the library stays loaded: SDL holds it too
  }();
  (void)done;
#endif
}

}  // namespace

AudioOut::AudioOut(engine::Mixer& mixer, engine::Log& log) : mixer_(mixer), log_(log) {}

AudioOut::~AudioOut() {
  close();
}

bool AudioOut::open(const std::string& driver) {
  if (device_ != 0) return true;
  if (!subsystem_) {
    quiet_sound_library_errors();
    DriverHint hint(driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      fail(SDL_GetError());
      return false;
    }
    subsystem_ = true;
  }

  SDL_AudioSpec want{};
  want.freq = mixer_.sample_rate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms: short enough for a click to land on its tap
  want.callback = &AudioOut::pull;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts whatever the hardware wants from exactly this format.
  channels_ = want.channels;
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    // The subsystem stays up until close(): shutting it down joins SDL's device watcher, which
    // can take a tenth of a second, and a later open() may find a device plugged in meanwhile.
    channels_ = 0;
    fail(SDL_GetError());
    return false;
  }
  device_ = dev;
  SDL_PauseAudioDevice(dev, 0);
  return true;
}

void AudioOut::close() {
  if (device_ != 0) {
    // Returns once the audio thread has left the callback for good.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    channels_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

void AudioOut::pull(void* self, std::uint8_t* stream, int len) {
  auto* out = static_cast<AudioOut*>(self);
  const int frame_bytes = static_cast<int>(sizeof(float)) * out->channels_;
  const int frames = frame_bytes > 0 ? len / frame_bytes : 0;
  out->mixer_.mix(reinterpret_cast<float*>(stream), frames, out->channels_);
  // SDL always asks for whole frames; clear any odd tail rather than play garbage.
  const int used = frames * frame_bytes;
  if (used < len) std::memset(stream + used, 0, static_cast<std::size_t>(len - used));
}

void AudioOut::fail(const std::string& why) {
  if (failure_logged_) return;
  failure_logged_ = true;
  log_.write_problem("audio: no output device (" + why + "), sound is off");
}

}  // namespace app
