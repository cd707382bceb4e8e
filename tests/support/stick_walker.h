#pragma once
// A stand-in character for the autoplay player's tests: it walks and turns by the stick's axes,
// like the house character, forward along its facing and turning 45 degrees a second when pushed
// at least half way sideways. Tagged "Player" by whoever builds it.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplayer.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/world.h"
#include "platform/joystick/cross_platform_input.h"

namespace testing_support {

class StickWalker : public engine::Component {
 public:
  float speed = 2.0f;
  std::vector<glm::vec3> trail;

 protected:
  void on_frame() override {
    const auto& axes = world().service<platform::CrossPlatformInput>();
    const float x = axes.get_axis("Horizontal"), y = axes.get_axis("Vertical");
    const float t = world().time().delta_time();
    if (x > 0.5f) yaw_ += 45 * t;
    if (x <= -0.5f) yaw_ -= 45 * t;
    object().set_euler_angles({0, yaw_, 0});
    object().set_position(object().position() + object().forward() * (y * speed * t));
    trail.push_back(object().position());
  }

 private:
  float yaw_ = 0;
};

// Steps `task` before each 1/60 s frame, as the driver does, for at most `seconds` of frames;
// `each` runs after every frame.
inline app::PlayTask::State run_task(engine::World& world, app::PlayTask& task, double seconds,
                                     std::string& why, const std::function<void()>& each = {}) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    const auto s = task.step(why);
    if (s != app::PlayTask::State::Running) return s;
    world.frame(1.0 / 60.0);
    if (each) each();
  }
  return app::PlayTask::State::Running;
}

}  // namespace testing_support
