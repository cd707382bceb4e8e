/*
 * Fits the largest centred 16:9 rectangle into a drawable and converts points between drawable
 * pixels and 0..1 coordinates within that rectangle.
 */
#include "app/viewport.h"

#include <algorithm>
#include <cmath>

namespace app {

Viewport Viewport::fit(int drawable_width, int drawable_height) {
  // Sizes of zero or less become 1, so the ratio below never divides by zero.
  const int dw = std::max(1, drawable_width);
  const int dh = std::max(1, drawable_height);
  Viewport v;
  // A drawable wider than 16:9 gets side bars: 2000x900 gives a 1600x900 area at x = 200.
  if (static_cast<float>(dw) / static_cast<float>(dh) > kAspect) {
    v.height = dh;
    v.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(dh) * kAspect)));
  } else {
    v.width = dw;
    v.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(dw) / kAspect)));
  }
  v.x = (dw - v.width) / 2;
  v.y = (dh - v.height) / 2;
  return v;
}

glm::vec2 Viewport::to_game(glm::vec2 pixel) const {
  return {(pixel.x - static_cast<float>(x)) / static_cast<float>(width),
          (pixel.y - static_cast<float>(y)) / static_cast<float>(height)};
}

glm::vec2 Viewport::to_pixel(glm::vec2 game) const {
  return {static_cast<float>(x) + game.x * static_cast<float>(width),
          static_cast<float>(y) + game.y * static_cast<float>(height)};
}

bool Viewport::inside(glm::vec2 pixel) const {
  const glm::vec2 g = to_game(pixel);
  return g.x >= 0 && g.x <= 1 && g.y >= 0 && g.y <= 1;
}

}  // namespace app
