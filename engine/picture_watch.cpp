#include "engine/picture_watch.h"

#include <cstring>

#include "engine/component.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

void LookDigest::add(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    hash_ ^= (v >> (8 * i)) & 0xff;
    hash_ *= 1099511628211ull;
  }
}

void LookDigest::add(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  add(static_cast<std::uint64_t>(bits));
}

void LookDigest::add(const glm::vec2& v) {
  add(v.x);
  add(v.y);
}

void LookDigest::add(const glm::vec3& v) {
  add(v.x);
  add(v.y);
  add(v.z);
}

void LookDigest::add(const glm::quat& q) {
  add(q.w);
  add(q.x);
  add(q.y);
  add(q.z);
}

void LookDigest::add(const Color& c) {
  add(c.r);
  add(c.g);
  add(c.b);
  add(c.a);
}

void LookDigest::add(std::string_view s) {
  add(static_cast<std::uint64_t>(s.size()));
  for (const char ch : s) {
    hash_ ^= static_cast<unsigned char>(ch);
    hash_ *= 1099511628211ull;
  }
}

std::uint64_t PictureWatch::digest(bool& moves) const {
  LookDigest d;
  world_.hooks().for_each_live([&d](const Component& c) {
    // Which components are shown, not only how they look: one switched for another of the same
    // look is a change too.
    d.add(&c);
    c.fold_look(d);
  });
  moves = d.moves();
  return d.value();
}

PictureWatch::Seen PictureWatch::check() {
  compared_ = catching_up_ = false;
  if (raised_) return last_seen_ = Seen::Changed;
  bool moves = false;
  now_ = digest(moves);
  if (moves && world_.time().dt > 0) {
    raised_ = true;
    return last_seen_ = Seen::Changed;
  }
  compared_ = true;
  if (known_ && now_ != last_) return last_seen_ = Seen::Changed;
  // A change is drawn twice: the renderer's shadows follow the scene one drawn frame late. The
  // second drawing is also the first whose look was compared, when the first was not.
  if (!known_ || catch_up_) {
    catching_up_ = true;
    return last_seen_ = Seen::Changed;
  }
  return last_seen_ = moved_ ? Seen::Moved : Seen::Same;
}

void PictureWatch::drawn() {
  known_ = compared_;
  if (compared_) last_ = now_;
  catch_up_ = last_seen_ != Seen::Same && !catching_up_;
  raised_ = moved_ = compared_ = catching_up_ = false;
}

}  // namespace engine
