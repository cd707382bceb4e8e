#include "player/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/world.h"

namespace {

// The signed shortest turn from `from` to `to`, in -180..180 degrees.
float delta_angle(float from, float to) {
  // From 350 to 10 the remainder is -340, which becomes 20; from 10 to 350 it is 340, which
  // becomes -20.
  float d = std::fmod(to - from, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Normalized linear interpolation the short way between two rotations.
glm::quat nlerp(const glm::quat& a, glm::quat b, float f) {
  // A quaternion and its negative are the same rotation; flipping one when the dot product is
  // negative avoids the long way round.
  if (glm::dot(a, b) < 0) b = -b;
  const glm::quat q = a * (1.0f - f) + b * f;
  const float len = glm::length(q);
  return len > 0 ? q / len : b;
}

}  // namespace

float VehicleCamera::smooth_damp_angle(float current, float target, float& velocity,
                                       float smooth_time, float dt) {
  // Written as a negation so that a NaN step is rejected too.
  if (!(dt > 0)) return current;
  // The goal is unwrapped to lie near `current`: from 350 towards 10 it is 370, so the result may
  // leave 0..360.
  const float goal = current + delta_angle(current, target);
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - goal;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = goal + (change + temp) * decay;
  // A spring that would pass the goal stops on it instead.
  if ((goal - current > 0) == (out > goal)) {
    out = goal;
    velocity = 0;
  }
  return out;
}

void VehicleCamera::CamSwitch() {
  ++Switch;
  // With three viewpoints the sequence is 0, 1, 2, 3, 0.
  if (Switch > static_cast<int32_t>(cameraSwitchView.size())) Switch = 0;
}

void VehicleCamera::on_frame() {
  if (auto* input = world().find_service<engine::Input>(); input && input->key_down(engine::Key::C))
    CamSwitch();
  const float t = static_cast<float>(world().time().dt);
  if (Switch >= 1) {
    fixed_view(t);
  } else {
    follow(t);
  }
}

void VehicleCamera::fixed_view(float t) {
  const std::size_t k = static_cast<std::size_t>(Switch) - 1;
  engine::Object* view = k < cameraSwitchView.size() ? cameraSwitchView[k].get() : nullptr;
  if (!view) return;
  engine::Object& me = object();
  me.set_position(view->position());
  // The cap makes any frame of 0.2 s or longer land on the view's rotation instead of overshooting
  // it.
  me.set_rotation(nlerp(me.rotation(), view->rotation(), std::min(5.0f * t, 1.0f)));
}

void VehicleCamera::follow(float t) {
  engine::Object* aim = target.get();
  if (!aim) return;
  engine::Object& me = object();
  // While the game stands still the view does too: the angles read back from the rotation are
  // not always the ones written, and rewriting them every paused frame made the camera creep by
  // a hair, which a window must draw.
  if (t > 0) {
    const float heading =
        smooth_damp_angle(me.euler_angles().y, aim->euler_angles().y, yVelocity, smooth, t);
    me.set_euler_angles({Angle, heading, 0.0f});
  }

  const glm::vec3 back = -me.forward();
  const glm::vec3 pivot = aim->position() + glm::vec3(0, height, 0);
  float d = distance;
  if (lineOfSightMask != 0) {
    if (auto hit =
            world().service<engine::PhysicsWorld>().raycast(pivot, back, distance, lineOfSightMask))
      d = hit->distance;
  }
  me.set_position(pivot + back * d);
}
