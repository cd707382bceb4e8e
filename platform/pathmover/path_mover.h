#pragma once
// The waypoint path mover: carries its object along a path of world positions at a steady speed
// in scaled time (it stands still while the game is paused), and says so when it reaches either
// end of the path. What happens at an end is the loop mode's business:
//
//   None (0)      once from the first waypoint to the last, then it stops;
//   Loop (1)      from the last waypoint on to the first and round again;
//   PingPong (2)  back and forth between the two ends;
//   Random (3)    from waypoint to a waypoint picked at random, never the one it is at;
//   Yoyo (4)      there and back once, then it stops at the first waypoint.
//
// An end's event runs before the loop mode is looked at, so a handler may change the mode (turn
// a one-way trip round with PingPong), stop the mover, disable it or hide its object, and the
// mover carries on as the handler left it. It moves its object by writing the world position
// (which teleports a rigid body there), once per frame hook, after the behaviours before it.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace platform {

class PathMover : public engine::Component {
 public:
  enum class LoopMode : int { None = 0, Loop = 1, PingPong = 2, Random = 3, Yoyo = 4 };

  // The path, in world coordinates. It takes two to go anywhere.
  std::vector<glm::vec3> waypoints;
  // Metres a second of scaled time; not above 0 (or not a number) stands still.
  float speed = 1.0f;
  LoopMode loop_mode = LoopMode::None;
  // Turn the object about y to face the way it goes (a walker); off, it keeps its rotation (a
  // climber on a ladder).
  bool face_travel = false;
  // Start from the first waypoint each time the mover is enabled on an active object.
  bool play_on_enable = true;

  // The two ends. Arriving at the last waypoint runs on_end, arriving at the first (on the way
  // back, or round a loop) runs on_start; setting off from the first runs nothing.
  std::function<void()> on_end;
  std::function<void()> on_start;

  // Puts the object on the first waypoint and sets off towards the second.
  void start();
  // Stops where it is; start() begins again from the first waypoint.
  void stop();
  // Holds where it is; resume() goes on from there towards the same waypoint.
  void pause();
  void resume();

  bool moving() const { return moving_ && !paused_; }
  bool paused() const { return paused_; }
  // The waypoint it is heading for (-1 before it has started), and which way it goes along the
  // path: +1 towards the last waypoint, -1 back towards the first.
  int heading_for() const { return moving_ ? target_ : -1; }
  int direction() const { return direction_; }

 protected:
  void on_enable() override;
  // Advances by speed × the scaled frame step, waypoint by waypoint, running the end events on
  // the way.
  void on_frame() override;

 private:
  // Arrived at waypoint `index`: runs its event if it is an end, then picks the next target by
  // the loop mode. False when the mover is to go no further this frame.
  bool arrive(int index);
  int last() const { return static_cast<int>(waypoints.size()) - 1; }
  void face(const glm::vec3& towards);

  bool moving_ = false;
  bool paused_ = false;
  int target_ = 0;
  int direction_ = 1;
  // Yoyo: on the way back.
  bool returning_ = false;
  // Bumped by start() and stop(), so a frame can tell that an end's handler began or ended a
  // trip of its own.
  std::uint64_t trip_ = 0;
};

}  // namespace platform
