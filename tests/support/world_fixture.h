#pragma once
// A headless world to build small scenes in and step at a fixed 1/60 s frame.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/world.h"
#include "progress/progress_store.h"

namespace testing_support {

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // Declared before the world: hooks that run while the world tears down still write here.
  std::vector<std::string> journal;
  engine::World world;

  // Builds a scene outside the build list from `builder`, replacing what was loaded.
  engine::Scene& build(const std::function<void(engine::Scene&)>& builder,
                       const std::string& name = "Test") {
    return *world.load_scene_now(name, builder);
  }
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  // Runs frames for `seconds` of unscaled time.
  void run_for(double seconds, double dt = kFrame) {
    const int n = static_cast<int>(seconds / dt + 0.5);
    frames(n, dt);
  }
  // Stores "PrivacyPolicy" 1: a player who has accepted the policy. Until then the game asks
  // nothing of the ad network and records no analytics event.
  void accept_privacy_policy() { ProgressStore::write(world.settings(), kPrivacyPolicyKey, 1); }
  // A level's opening, from its first frame: the camera flight (4 s) and the 2 s after it, when
  // the start panel opens; a few frames more, so it has.
  void run_opening() { run_for(kOpening); }
  static constexpr double kOpening = 6.1;
};

// A component that writes what happens to it into a shared journal as "<name>:<event>".
class Recorder : public engine::Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string name)
      : journal_(&journal), name_(std::move(name)) {}
  std::function<void()> on_created_extra;

 protected:
  void on_created() override {
    note("created");
    if (on_created_extra) on_created_extra();
  }
  void on_enable() override { note("enabled"); }
  void on_disable() override { note("disabled"); }
  void on_start() override { note("start"); }
  void on_frame() override { note("frame"); }
  void on_destroy() override { note("destroy"); }

 private:
  void note(const char* what) { journal_->push_back(name_ + ":" + what); }
  std::vector<std::string>* journal_;
  std::string name_;
};

}  // namespace testing_support
