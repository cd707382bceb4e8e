#pragma once
// The 16:9 game area inside a window of any shape: the largest centred 16:9 rectangle, black
// bars around it. Window pixels map to normalized game coordinates (0..1, y down), the space
// widgets are placed in.

#include <glm/glm.hpp>

namespace app {

struct Viewport {
  static constexpr float kAspect = 16.0f / 9.0f;

  // In drawable pixels, y down from the top-left of the window.
  int x = 0, y = 0, width = 1280, height = 720;

  // The letterboxed game area of a drawable of that size (at least 1x1).
  static Viewport fit(int drawable_width, int drawable_height);

  // Drawable pixel -> game coordinates. Points in the bars land outside 0..1.
  glm::vec2 to_game(glm::vec2 pixel) const;
  // Game coordinates -> drawable pixel.
  glm::vec2 to_pixel(glm::vec2 game) const;
  bool inside(glm::vec2 pixel) const;
  // Pixels per game-height unit: a widget of height h is h * scale() pixels tall.
  float scale() const { return static_cast<float>(height); }
};

}  // namespace app
