/*
 * Spends each frame's travel distance along the waypoints, passing through several if the step is
 * long enough. on_frame() moves the object, and arrive() runs the end events and picks the next
 * target. Handlers may call back into the mover, so both compare trip_ with a copy taken earlier
 * to notice a start() or stop() made meanwhile.
 */
#include "platform/pathmover/path_mover.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/object.h"
#include "engine/world.h"

namespace platform {

namespace {

// Waypoints reached in one frame at most: a path whose waypoints all stand on one spot would
// otherwise turn round for ever inside a single frame.
constexpr int kMaxArrivalsPerFrame = 64;

}  // namespace

void PathMover::start() {
  ++trip_;
  paused_ = false;
  direction_ = 1;
  moving_ = false;
  if (waypoints.empty()) return;
  object().set_position(waypoints.front());
  if (waypoints.size() < 2) return;
  target_ = 1;
  moving_ = true;
  if (face_travel) face(waypoints[1]);
}

void PathMover::stop() {
  ++trip_;
  moving_ = false;
  paused_ = false;
}

void PathMover::pause() {
  if (moving_) paused_ = true;
}

void PathMover::resume() {
  paused_ = false;
}

void PathMover::on_enable() {
  if (play_on_enable) start();
}

void PathMover::on_frame() {
  if (!moving_ || paused_) return;
  // The waypoint list is public and may have shrunk since the target was chosen.
  if (target_ < 0 || target_ > last()) {
    // The path was cut short under it.
    moving_ = false;
    return;
  }
  const double dt = world().time().dt;
  // Written as negated comparisons so that NaN is turned away too.
  if (!(speed > 0) || !std::isfinite(speed) || !(dt > 0)) return;
  float left = static_cast<float>(speed * dt);
  const std::uint64_t trip = trip_;
  for (int arrivals = 0; arrivals < kMaxArrivalsPerFrame; ++arrivals) {
    const glm::vec3 here = object().position();
    const glm::vec3 goal = waypoints[static_cast<std::size_t>(target_)];
    const float distance = glm::length(goal - here);
    if (face_travel) face(goal);
    // At speed 2 and a step of 0.5, 1 metre is left: a goal 0.4 away is reached and 0.6 carries
    // over to the next leg. Being above `left` also means the distance is not zero, so the
    // division holds.
    if (distance > left) {
      object().set_position(here + (goal - here) * (left / distance));
      return;
    }
    object().set_position(goal);
    left -= distance;
    if (!arrive(target_) || trip != trip_) return;
  }
}

bool PathMover::arrive(int index) {
  const std::uint64_t trip = trip_;
  // A copy: the handler may replace the very function that is running.
  std::function<void()> event = index == last() ? on_end : index == 0 ? on_start : nullptr;
  if (event) event();
  // State is read again after the event, because the handler may have restarted, stopped or
  // disabled the mover.
  if (trip != trip_ || !moving_ || !is_active_and_enabled()) return false;
  if (index > last() || last() < 1) {
    // The handler cut the path short under it.
    moving_ = false;
    return false;
  }

  const int count = last() + 1;
  int next = index + direction_;
  const bool past_end = next < 0 || next > last();
  switch (loop_mode) {
    case LoopMode::None:
      if (past_end) {
        moving_ = false;
        return false;
      }
      break;
    case LoopMode::Loop:
      // With 4 waypoints, 3 + 1 wraps to 0. Adding count first covers travelling backwards, where
      // 0 - 1 becomes 3 instead of a negative remainder.
      next = (next + count) % count;
      break;
    case LoopMode::PingPong:
      if (past_end) {
        direction_ = -direction_;
        // At waypoint 3 of 0..3 the step to 4 is past the end, so the direction flips and the next
        // target is 2.
        next = index + direction_;
      }
      break;
    case LoopMode::Yoyo:
      if (past_end && index == 0) {
        moving_ = false;
        return false;
      }
      if (past_end) {
        direction_ = -direction_;
        next = index + direction_;
      }
      break;
    case LoopMode::Random: {
      next = world().random().range(0, count - 1);
      // Skips the current waypoint: at index 2, draws 0 and 1 stand while 2 and 3 become 3 and 4.
      if (next >= index) ++next;
      direction_ = next > index ? 1 : -1;
      break;
    }
  }
  target_ = next;
  // A handler that paused still gets its next target set, ready for resume().
  return !paused_;
}

void PathMover::face(const glm::vec3& towards) {
  const glm::vec3 d = towards - object().position();
  // A nearly vertical leg has no heading, so the old rotation stays.
  if (d.x * d.x + d.z * d.z < 1e-8f) return;
  object().set_rotation(glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0)));
}

}  // namespace platform
