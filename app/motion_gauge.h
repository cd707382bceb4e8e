#pragma once
// How fast the picture moves on the screen, judged from one drawn frame to the next: the largest
// distance anything drawn travelled, in pixels of a 1280x720 picture a second. Each drawn mesh
// counts by its middle and the ends of its three half axes (so a turn or a growth shows, not
// only a move), each widget by its corners and the end of its fill, each particle by its
// velocity. A part that came or went since the last frame (a widget shown, a mesh switched on)
// is a change, not a motion: only the parts in both frames are measured.
//
// From it, the divider of the display's rate a calm picture is shown at: the display's rate
// divided by 1, 2, 3 or 4 (60, 30, 20 or 15 frames a second on a 60 Hz display), as low as keeps
// anything from moving more than kSmoothStep pixels between two shown frames. The slowest rate
// is kept only after the picture has been that calm for kSettleSeconds; a faster one is taken at
// once. No GL here.

#include <array>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/particle_sim.h"
#include "app/scene_view.h"
#include "engine/ui_system.h"

namespace engine {
class Widget;
}

namespace app {

class MotionGauge {
 public:
  // The most a part of the picture may move between two shown frames and still look smooth.
  static constexpr double kSmoothStep = 3.0;
  static constexpr double kSettleSeconds = 0.5;
  static constexpr int kMaxDivider = 4;

  // A frame drawn `seconds` after the last one (0 for the first). `moving`: game time passed,
  // so the particles moved by their velocity.
  void frame(const SceneView& scene, const std::vector<Sprite>& sprites,
             const std::vector<engine::UiSystem::Shown>& widgets, bool moving, double seconds);
  // The last frame's speed, pixels a second; a very large number when it could not be compared.
  double speed() const { return speed_; }
  // Forgets the last frame: the next one cannot be compared (after a still picture, the time
  // since says nothing of how fast it moves).
  void reset();

  // The divider for the next frames at a display `interval` (seconds): 1 while the player has
  // given input in the last kSettleSeconds (`input_seconds_ago`), else from the speed.
  int divider(double interval, double input_seconds_ago) const;

 private:
  // Where each part's points were in the last frame, by the mesh or widget they belong to.
  using Points = std::array<glm::vec2, 4>;
  std::unordered_map<const void*, Points> parts_, now_;
  bool known_ = false;
  double speed_ = 1e9;
  // The speeds of the frames of the last kSettleSeconds and how long ago each was drawn.
  struct Recent {
    double speed;
    double age;
  };
  std::vector<Recent> recent_;
  double calm_for_ = 0;  // seconds of frames measured since one that could not be
};

}  // namespace app
