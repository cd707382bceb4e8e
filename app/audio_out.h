#pragma once
// The desktop's sound output: an SDL audio device that pulls the engine's mix on SDL's audio
// thread. Without a device the game goes on silently; the mixer still records every play.

#include <cstdint>
#include <string>

namespace engine {
class Log;
class Mixer;
}  // namespace engine

namespace app {

class AudioOut {
 public:
  // SDL's silent driver: it consumes the mix at the real rate with no sound card, for headless
  // runs.
  static constexpr const char* kHeadlessDriver = "dummy";

  // Both must outlive this object.
  AudioOut(engine::Mixer& mixer, engine::Log& log);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Starts SDL's audio subsystem with `driver` ("" lets SDL choose; the choice only counts when
  // this is the first to start SDL audio in the process) and opens the default device as 32-bit
  // float stereo at the mixer's rate, which starts pulling at once. On failure it writes one
  // log line, only the first time for this object, and returns false; that is not an error for
  // the game, and the sound library's own error lines are kept off stderr. The subsystem stays
  // up until close(), so asking again is cheap. Already open: returns true and changes nothing.
  bool open(const std::string& driver = "");
  // Stops pulling, closes the device and the subsystem; the mixer is not touched again after
  // this returns. Safe when not open.
  void close();
  bool is_open() const { return device_ != 0; }
  // The device's output channels, 0 when not open.
  int channels() const { return channels_; }

 private:
  static void pull(void* self, std::uint8_t* stream, int len);
  void fail(const std::string& why);

  engine::Mixer& mixer_;
  engine::Log& log_;
  std::uint32_t device_ = 0;  // SDL_AudioDeviceID
  bool subsystem_ = false;
  bool failure_logged_ = false;
  int channels_ = 0;
};

}  // namespace app
