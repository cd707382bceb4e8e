#include "engine/input.h"

#include <cctype>
#include <cmath>
#include "engine/world.h"

namespace engine {

namespace {

// Indexed by Key, so the order must follow the enum; the assertion below only checks the count.
constexpr const char* kKeyNames[] = {
    "W",  "A",  "S",  "D",  "Up", "Down", "Left", "Right", "C",  "E",   "Space", "Escape", "Enter",
    "F1", "F2", "F3", "F4", "F5", "F6",   "F7",   "F8",    "F9", "F10", "F11",   "F12"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

bool valid(Key key) {
  const auto i = static_cast<int>(key);
  return i >= 0 && i < static_cast<int>(Key::Count);
}

std::size_t index(Key key) {
  return static_cast<std::size_t>(key);
}

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for negative char values other than EOF.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Shortens only what is too long: (1, 1) becomes about (0.71, 0.71), while (0.3, 0.4) stays.
// Non-finite input counts as a centred stick.
glm::vec2 to_unit_disc(glm::vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return glm::vec2(0.0f);
  const float len = glm::length(v);
  return len > 1.0f ? v / len : v;
}

}  // namespace

const char* key_name(Key key) {
  return valid(key) ? kKeyNames[index(key)] : "?";
}

std::optional<Key> key_from_name(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
    if (same_letters(name, kKeyNames[i])) return static_cast<Key>(i);
  return std::nullopt;
}

bool Input::key_held(Key key) const {
  return valid(key) && held_[index(key)];
}

bool Input::key_down(Key key) const {
  return valid(key) && down_[index(key)];
}

void Input::press_key(Key key) {
  report(key, Event::Press);
}
void Input::release_key(Key key) {
  report(key, Event::Release);
}
void Input::tap_key(Key key) {
  report(key, Event::Tap);
}

void Input::release_all_keys() {
  for (std::size_t i = 0; i < kKeys; ++i) report(static_cast<Key>(i), Event::Release);
}

void Input::report(Key key, Event event) {
  if (!valid(key)) return;
  world().picture().raise();
  if (in_frame_)
    apply(key, event);
  else
    pending_.emplace_back(key, event);
}

void Input::apply(Key key, Event event) {
  const std::size_t i = index(key);
  switch (event) {
    case Event::Press:
      // A repeated press of a held key does not count as going down again.
      if (!held_[i]) down_[i] = true;
      held_[i] = true;
      // A press after a tap cancels the tap's automatic release, so the key stays held.
      release_next_frame_[i] = false;
      break;
    case Event::Release:
      // down_ is left alone, so a key pressed and released within one frame still reads as down
      // for it.
      held_[i] = false;
      release_next_frame_[i] = false;
      break;
    case Event::Tap:
      // The driver means it: down this frame even if something already holds the key.
      down_[i] = true;
      held_[i] = true;
      release_next_frame_[i] = true;
      break;
  }
}

void Input::on_frame_begin() {
  // Old state is cleared before the replay: the other way round, queued presses would be wiped,
  // and a press following a tap would find the key still held.
  down_.fill(false);
  for (std::size_t i = 0; i < kKeys; ++i)
    if (release_next_frame_[i]) held_[i] = release_next_frame_[i] = false;
  // In report order, so a press and release between two frames still makes one frame of down.
  auto events = std::move(pending_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  pending_.clear();
  for (auto& [key, event] : events) apply(key, event);
  in_frame_ = true;
}

void Input::set_gamepad_stick(glm::vec2 stick) {
  const glm::vec2 now = to_unit_disc(stick);
  if (now != gamepad_) world().picture().raise();
  gamepad_ = now;
}

glm::vec2 Input::keyboard_stick() const {
  auto axis = [&](Key minus_a, Key minus_b, Key plus_a, Key plus_b) {
    // Two keys for one direction count once, and opposite directions cancel to 0.
    const bool minus = key_held(minus_a) || key_held(minus_b);
    const bool plus = key_held(plus_a) || key_held(plus_b);
    return static_cast<float>(plus) - static_cast<float>(minus);
  };
  const glm::vec2 v(axis(Key::A, Key::Left, Key::D, Key::Right),
                    axis(Key::S, Key::Down, Key::W, Key::Up));
  return to_unit_disc(v);
}

}  // namespace engine
