#include "app/viewport.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  int w, h;
  app::Viewport want;
};

TEST(ViewportTest, FitsTheLargestCentred16By9Area) {
  const FitCase cases[] = {
      {1280, 720, {0, 0, 1280, 720}},      // exact
      {1920, 1200, {0, 60, 1920, 1080}},   // taller: bars above and below
      {2560, 1080, {320, 0, 1920, 1080}},  // wider: bars left and right
      {1000, 1000, {0, 218, 1000, 563}},   // square
      {0, 0, {0, 0, 1, 1}},                // degenerate sizes still give a usable area
  };
  for (const auto& c : cases) {
    const app::Viewport v = app::Viewport::fit(c.w, c.h);
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, c.want.height) << c.w << "x" << c.h;
  }
}

TEST(ViewportTest, MapsPixelsToGameCoordinatesAndBack) {
  const app::Viewport v = app::Viewport::fit(2560, 1080);  // 320 px bars at the sides
  EXPECT_EQ(v.to_game({320, 0}), glm::vec2(0, 0));
  EXPECT_EQ(v.to_game({2240, 1080}), glm::vec2(1, 1));
  EXPECT_EQ(v.to_game({1280, 540}), glm::vec2(0.5f, 0.5f));
  const glm::vec2 p = v.to_pixel({0.25f, 0.75f});
  EXPECT_FLOAT_EQ(p.x, 320 + 480);
  EXPECT_FLOAT_EQ(p.y, 810);
  EXPECT_TRUE(v.inside({1000, 10}));
  // A click in a bar lands outside the game.
  EXPECT_FALSE(v.inside({100, 500}));
  EXPECT_LT(v.to_game({100, 500}).x, 0);
  EXPECT_FLOAT_EQ(v.scale(), 1080);
}

}  // namespace
