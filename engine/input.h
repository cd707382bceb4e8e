#pragma once
// Keyboard and gamepad state as the game reads it. The shell (or the automation driver) reports
// keys and the gamepad's left stick; behaviours ask whether a key is held or went down in this
// frame. Pointer input (mouse, touch) goes to UiSystem instead.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/service.h"

namespace engine {

// clang-format off
enum class Key {
  W, A, S, D,
  Up, Down, Left, Right,
  C, E,
  Space, Escape, Enter,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count  // not a key: the number of keys
};
// clang-format on

// "W", "Up", "Space", "F11" ...: the names the driver's `key` command takes.
const char* key_name(Key key);
// Case-insensitive inverse of key_name; nothing for an unknown name.
std::optional<Key> key_from_name(std::string_view name);

class Input : public Service {
 public:
  explicit Input(World& world) : Service(world) {}

  // Held right now.
  bool key_held(Key key) const;
  // Went down in this frame: true from the frame the press is delivered in to the start of the
  // next frame, then false until the key is let go and pressed again.
  bool key_down(Key key) const;

  // Reports from the shell. A report made during a frame counts in that frame; one made between
  // frames counts in the next frame, so nothing is lost to the start-of-frame reset. A press and
  // release between two frames still gives one frame of key_down. A press of a held key (auto
  // repeat) is not a new press. Count and out-of-range keys are ignored.
  void press_key(Key key);
  void release_key(Key key);
  // Down for one frame, then up again at the start of the frame after: the driver's `key K`.
  void tap_key(Key key);
  // Every key up (focus loss); keys already down this frame stay down this frame.
  void release_all_keys();

  // The gamepad's left stick, x right and y forward (up on the stick), each -1..1; held until
  // changed. Longer than 1: scaled back to the unit circle; anything not finite reads as 0.
  void set_gamepad_stick(glm::vec2 stick);
  glm::vec2 gamepad_stick() const { return gamepad_; }
  // WASD and the arrows as a stick: x from A/D and Left/Right, y from S/W and Down/Up; opposite
  // keys cancel; a diagonal is scaled to length 1.
  glm::vec2 keyboard_stick() const;

  void on_frame_begin() override;
  void on_frame_end() override { in_frame_ = false; }

 private:
  enum class Event { Press, Release, Tap };
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

  void apply(Key key, Event event);
  void report(Key key, Event event);

  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> down_{};
  std::array<bool, kKeys> release_next_frame_{};
  std::vector<std::pair<Key, Event>> pending_;
  bool in_frame_ = false;
  glm::vec2 gamepad_{0.0f};
};

}  // namespace engine
