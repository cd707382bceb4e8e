#pragma once
// Whether the picture a window shows may have changed since it was last drawn, so that a picture
// that cannot change (the game paused, a panel waiting for a tap) is drawn once and then left on
// the screen. Change is seen three ways:
// - as it happens, by a flag: an object or component switched on or off (made, destroyed, a
//   scene built or unloaded), a new parent or tag, the time scale changed, input delivered
//   (keys, the gamepad's stick, pointers on the widgets);
// - a transform given a new value raises a flag of its own: whether the move shows is for the
//   window to tell, since most that move while the game stands still are off the screen (a
//   marker's spark turns every frame);
// - by comparing, for what the game writes as plain fields anywhere: every shown component folds
//   what a draw reads of it into a digest (Component::fold_look: a widget's rect, turn, text,
//   colour, fill and picture; a mesh's shape, size and material; a camera's lens; the sun; an
//   effect's settings), and the digest is compared with the one of the last drawn picture.
// Render poses and playing effects move whenever game time passes: while one is shown, a frame
// with scaled time in it changes the picture.
//
// Only a window asks; headless runs pay for setting the flag and nothing else. Main thread.

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class World;
struct Color;

// The look of the shown components, folded into one number (FNV-1a over what they add).
class LookDigest {
 public:
  void add(std::uint64_t v);
  void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
  void add(bool v) { add(static_cast<std::uint64_t>(v ? 1 : 2)); }
  void add(float v);
  void add(const glm::vec2& v);
  void add(const glm::vec3& v);
  void add(const glm::quat& q);
  void add(const Color& c);
  void add(std::string_view s);
  void add(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  // Something shown moves whenever game time passes (a render pose, a playing effect).
  void moves_with_time() { moves_ = true; }

  std::uint64_t value() const { return hash_; }
  bool moves() const { return moves_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
  bool moves_ = false;
};

class PictureWatch {
 public:
  explicit PictureWatch(World& world) : world_(world) {}
  PictureWatch(const PictureWatch&) = delete;
  PictureWatch& operator=(const PictureWatch&) = delete;

  // Something a draw shows has changed (see above).
  void raise() { raised_ = true; }
  // A transform has a new value.
  void moved() { moved_ = true; }

  enum class Seen {
    Same,     // nothing a draw shows differs from the last drawn picture
    Moved,    // only transforms moved: the window tells whether any of that is in view
    Changed,  // a draw now would differ
  };
  // How a draw now compares with the last drawn picture: changed when the flag was raised since,
  // a shown component looks different, or the last frame's scaled time moved something that
  // moves with it. The picture after a change counts as changed once more: the renderer's
  // shadows follow the scene one drawn frame late. Asked once a pass, between the game frame and
  // drawing; it compares afresh each time.
  Seen check();
  // The moves since the last drawn picture show nothing new (the window looked).
  void moves_seen() { moved_ = false; }
  // A picture of the world as it stands was drawn (after check() in the same pass): the flags go
  // down, and the next check() compares with this picture.
  void drawn();

 private:
  std::uint64_t digest(bool& moves) const;

  World& world_;
  bool raised_ = true;
  bool moved_ = false;
  bool compared_ = false;  // the last check() worked out `now_`, with the flag down
  std::uint64_t now_ = 0;  // that digest
  bool known_ = false;     // `last_` is the digest of the last drawn picture
  std::uint64_t last_ = 0;
  Seen last_seen_ = Seen::Changed;
  bool catch_up_ = false;     // the last drawing showed a change: one more is due
  bool catching_up_ = false;  // the last check() asked for that one
};

}  // namespace engine
