#pragma once
// The follow camera of the house scene: behind the character at a fixed downward tilt, turning
// after the character's heading with a critically damped spring, pulled in when something blocks
// the line of sight. Key C (or CamSwitch from a button) cycles through fixed viewpoints and back.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class VehicleCamera : public engine::Component {
 public:
  // The character to follow; the character choice sets it before the first frame.
  engine::Ref<engine::Object> target;
  float smooth = 0.3f;    // seconds, smoothing time of the heading follow
  float distance = 5.0f;  // behind the pivot when nothing blocks
  float height = 1.0f;    // pivot above the target's origin
  float Angle = 20.0f;    // downward tilt, degrees
  // Fixed viewpoints 1..size; Switch k stands at entry k - 1.
  std::vector<engine::Ref<engine::Object>> cameraSwitchView;
  // Layers that block the line of sight; empty: nothing blocks.
  std::uint32_t lineOfSightMask = 0;

  // Advances the view: Switch + 1, back to 0 (follow) past the last viewpoint.
  void CamSwitch();

  float y_velocity() const { return yVelocity; }
  int32_t view() const { return Switch; }

  // Moves `current` towards `target` (degrees) by a critically damped spring with smoothing time
  // `smooth_time`, the short way round the circle, with no speed limit; `velocity` is the
  // spring's state in degrees a second. A step that is not positive changes nothing.
  static float smooth_damp_angle(float current, float target, float& velocity, float smooth_time,
                                 float dt);

 protected:
  // Once per frame: the key C, then the fixed view (position at once, rotation eased in by
  // 5 × t) or the follow view.
  void on_frame() override;

 private:
  void follow(float t);
  void fixed_view(float t);

  float yVelocity = 0;
  int32_t Switch = 0;
};
