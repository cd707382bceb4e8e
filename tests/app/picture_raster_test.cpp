#include "app/picture_raster.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/ui_pictures.h"

namespace {

// A draw list of one frame of a context of its own, with ImGui's usual anti-aliased shapes.
class DrawListRaster : public testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(64, 64);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  void TearDown() override { ImGui::DestroyContext(context_); }

  app::Pixels draw(const std::function<void(ImDrawList&)>& shapes, int w = 64, int h = 64) {
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    shapes(dl);
    app::Pixels out = app::rasterize(dl, w, h);
    ImGui::EndFrame();
    return out;
  }

  ImGuiContext* context_ = nullptr;
};

std::vector<int> rgba(const app::Pixels& p, int x, int y) {
  const std::uint8_t* c = p.at(x, y);
  return {c[0], c[1], c[2], c[3]};
}

double alpha_sum(const app::Pixels& p) {
  double sum = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) sum += p.at(x, y)[3] / 255.0;
  return sum;
}

TEST_F(DrawListRaster, AShapeCoversItsOwnPixelsOnceAndNothingElse) {
  // A square's two triangles meet on a diagonal through pixel centres, and a circle is a fan
  // inside a soft rim: each pixel is covered by one triangle of a shape, so a half-transparent
  // fill comes out even.
  const app::Pixels p = draw([](ImDrawList& dl) {
    dl.AddRectFilled({8, 8}, {24, 24}, IM_COL32(255, 0, 0, 128));
    dl.AddCircleFilled({40, 48}, 10, IM_COL32(0, 0, 255, 128), 40);
  });
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.height, 64);
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x)
      EXPECT_EQ(rgba(p, x, y), (std::vector<int>{255, 0, 0, 128})) << x << "," << y;
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{40, 48}, {35, 45}, {44, 52}, {31, 48}})
    EXPECT_EQ(rgba(p, x, y), (std::vector<int>{0, 0, 255, 128})) << x << "," << y;
  // Away from both, and past the rectangle's soft edge, nothing.
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{0, 0}, {6, 16}, {25, 16}, {16, 25}, {63, 63}})
    EXPECT_EQ(rgba(p, x, y)[3], 0) << x << "," << y;
  // The circle's area with its anti-aliased rim, to within a few per cent (pi r^2 at 50 %).
  const double circle = alpha_sum(p) - 16 * 16 * (128 / 255.0);
  EXPECT_NEAR(circle, 3.14159 * 100 * (128 / 255.0), 0.03 * 3.14159 * 100 * (128 / 255.0));
}

TEST_F(DrawListRaster, ShapesBlendOverWhatIsUnderThemAsTheWindowBlends) {
  const app::Pixels p = draw([](ImDrawList& dl) {
    dl.AddRectFilled({0, 0}, {16, 16}, IM_COL32(0, 0, 255, 255));
    dl.AddRectFilled({8, 0}, {16, 16}, IM_COL32(255, 0, 0, 128));  // half red over blue
    dl.AddRectFilled({0, 20}, {16, 28}, IM_COL32(0, 255, 0, 64));  // a quarter green over nothing
  });
  EXPECT_EQ(rgba(p, 4, 8), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(rgba(p, 12, 8), (std::vector<int>{128, 0, 127, 255}));
  // Over a transparent background the colour stays whole and only the alpha is partial.
  EXPECT_EQ(rgba(p, 8, 24), (std::vector<int>{0, 255, 0, 64}));
}

TEST_F(DrawListRaster, ClipRectanglesAndThePictureEdgeCutShapes) {
  const app::Pixels p = draw(
      [](ImDrawList& dl) {
        dl.PushClipRect({0, 0}, {10, 64});
        dl.AddRectFilled({0, 0}, {30, 8}, IM_COL32(255, 255, 255, 255));
        dl.PopClipRect();
        // Far past the right and bottom edges, and a vertex at a huge negative coordinate.
        dl.AddRectFilled({20, 20}, {1000, 1000}, IM_COL32(255, 255, 255, 255));
        dl.AddTriangleFilled({-1e6f, 0}, {5, 40}, {5, 0}, IM_COL32(255, 255, 255, 255));
      },
      32, 32);
  EXPECT_EQ(rgba(p, 9, 4)[3], 255);
  EXPECT_EQ(rgba(p, 10, 4)[3], 0);
  EXPECT_EQ(rgba(p, 31, 31)[3], 255);
  EXPECT_EQ(rgba(p, 3, 30)[3], 255);
}

// The game's icon is made from this: a square with no hole or transparent edge, since a phone
// shows the icon on whatever its home screen has, and a picture that is not just one colour.
TEST(GameIcon, FillsItsSquareAtEverySizeAndAnUnknownNameGivesNothing) {
  for (int size : {48, 192, 512}) {
    const app::Pixels icon = app::render_picture(app::kAppIcon, size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    int transparent = 0;
    std::vector<int> seen;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* c = icon.at(x, y);
        if (c[3] != 255) ++transparent;
        seen.push_back((c[0] << 16) | (c[1] << 8) | c[2]);
      }
    }
    EXPECT_EQ(transparent, 0) << size;
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 20) << size;
  }
  EXPECT_EQ(app::render_picture("no_such_picture", 64).width, 0);
  // No context is left behind, nor taken from a caller.
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

}  // namespace
