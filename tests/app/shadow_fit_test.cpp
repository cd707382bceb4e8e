#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/renderer.h"
#include "app/scene_view.h"

namespace {

app::CameraView camera(glm::vec3 pos, glm::vec3 target) {
  app::CameraView c;
  c.position = pos;
  c.forward = glm::normalize(target - pos);
  c.right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), c.forward));
  c.up = glm::cross(c.forward, c.right);
  c.fov_degrees = 60;
  return c;
}

bool inside_map(const app::ShadowFrame& f, glm::vec3 p) {
  const glm::vec4 c = f.view_projection * glm::vec4(p, 1);
  const glm::vec3 n = glm::vec3(c) / c.w;
  return n.x > -1 && n.x < 1 && n.y > -1 && n.y < 1 && n.z > -1 && n.z < 1;
}

TEST(ShadowFitTest, TheMapCoversWhatTheCameraSeesNearby) {
  const glm::vec3 suns[] = {glm::normalize(glm::vec3(0.45f, -0.8f, 0.4f)),
                            {0, -1, 0},
                            glm::normalize(glm::vec3(-1, -0.2f, 0))};
  for (const glm::vec3& sun : suns) {
    const app::CameraView cam = camera({0, 4, -8}, {0, 1, 2});
    const app::ShadowFrame f = app::fit_shadow(cam, 16.0f / 9.0f, sun, 0, 20, 2048);
    // The character in front, the corners of the near view, things up to the shadow distance.
    EXPECT_TRUE(inside_map(f, {0, 1, 0}));
    EXPECT_TRUE(inside_map(f, cam.position + cam.forward * 19.0f));
    EXPECT_TRUE(inside_map(f, cam.position + cam.forward * 10.0f + cam.right * 8.0f));
    EXPECT_TRUE(inside_map(f, cam.position + cam.forward * 1.0f));
    // Far beyond it: not wasted texels.
    EXPECT_FALSE(inside_map(f, cam.position + cam.forward * 120.0f));
    EXPECT_GT(f.texel_world, 0);
    EXPECT_LT(f.texel_world, 0.05f);
  }
}

TEST(ShadowFitTest, TheNearCascadeIsFinerAndTheFarOneTakesOverBeyondIt) {
  const glm::vec3 sun = glm::normalize(glm::vec3(0.45f, -0.8f, 0.4f));
  const app::CameraView cam = camera({0, 2, -3}, {0, 1, 2});
  const app::QualityPreset q = app::quality_preset(engine::QualitySettings::kHigh);
  ASSERT_EQ(q.cascades, 2);
  ASSERT_GT(q.split, 0);
  ASSERT_LT(q.split, q.shadow_distance);
  const app::ShadowFrame near_map = app::fit_shadow(cam, 16.0f / 9.0f, sun, 0, q.split, 2048);
  const app::ShadowFrame far_map =
      app::fit_shadow(cam, 16.0f / 9.0f, sun, q.split, q.shadow_distance, 2048);
  EXPECT_LT(near_map.texel_world * 2, far_map.texel_world);
  // Every point of each slice, corners included, is inside its own map.
  const float tan_h = std::tan(glm::radians(cam.fov_degrees) * 0.5f), tan_w = tan_h * 16 / 9;
  struct Slice {
    const app::ShadowFrame& map;
    float from, to;
  };
  for (const Slice& s :
       {Slice{near_map, 0.1f, q.split}, Slice{far_map, q.split, q.shadow_distance}})
    for (float d : {s.from, (s.from + s.to) / 2, s.to * 0.999f})
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
          const glm::vec3 p = cam.position + cam.forward * d +
                              cam.right * (sx * d * tan_w * 0.999f) +
                              cam.up * (sy * d * tan_h * 0.999f);
          EXPECT_TRUE(inside_map(s.map, p)) << d << " " << sx << " " << sy;
        }
}

TEST(ShadowFitTest, SmallCameraMovesKeepTheTexelGrid) {
  // Snapping: a point's place in the map moves by whole texels (or not at all) as the camera
  // slides, so shadow edges do not shimmer.
  const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -0.9f, 0.2f));
  const int size = 1024;
  const glm::vec3 probe{1, 0, 3};
  auto texel_pos = [&](float dx) {
    const app::ShadowFrame f =
        app::fit_shadow(camera({dx, 4, -8}, {dx, 1, 2}), 16.0f / 9.0f, sun, 0, 18, size);
    const glm::vec4 c = f.view_projection * glm::vec4(probe, 1);
    return glm::vec2(c) * (size * 0.5f);
  };
  const glm::vec2 a = texel_pos(0.0f);
  for (float dx : {0.003f, 0.011f, 0.05f, 0.31f}) {
    const glm::vec2 d = texel_pos(dx) - a;
    EXPECT_NEAR(d.x, std::round(d.x), 2e-2f) << dx;
    EXPECT_NEAR(d.y, std::round(d.y), 2e-2f) << dx;
  }
}

TEST(ShadowFitTest, QualityPresetsFromSoftShadowsToNone) {
  // Best first: the device tuning gives older phones preset 2, which must be the cheap one.
  EXPECT_EQ(app::quality_preset(0).cascades, 2);
  EXPECT_GT(app::quality_preset(0).pcf_taps, app::quality_preset(1).pcf_taps);
  EXPECT_EQ(app::quality_preset(1).shadow_map_size, 1024);
  EXPECT_EQ(app::quality_preset(1).cascades, 1);
  EXPECT_EQ(app::quality_preset(2).shadow_map_size, 0);
  // Out of range is clamped.
  EXPECT_EQ(app::quality_preset(-3).cascades, 2);
  EXPECT_EQ(app::quality_preset(9).shadow_map_size, 0);
}

TEST(ShadowFitTest, OnlyTheBandOfHeightsWithMeshesIsCovered) {
  // The follow camera looks down on a house whose meshes stand between 0 and 3 m: clipping the
  // view to that band gives a finer map than the whole slice does, and still covers the floor
  // in every corner of the view.
  const glm::vec3 sun = glm::normalize(glm::vec3(0.45f, -0.8f, 0.4f));
  const app::CameraView cam = camera({0, 5.5f, -5}, {0, 1.5f, 0});
  const app::ShadowFrame whole = app::fit_shadow(cam, 16.0f / 9.0f, sun, 0, 12, 1024);
  const app::ShadowFrame band = app::fit_shadow(cam, 16.0f / 9.0f, sun, 0, 12, 1024, 0, 3);
  EXPECT_LT(band.texel_world, whole.texel_world * 0.9f);
  const float tan_h = std::tan(glm::radians(cam.fov_degrees) * 0.5f), tan_w = tan_h * 16 / 9;
  for (float sx : {-0.99f, 0.0f, 0.99f})
    for (float sy : {-0.99f, 0.0f, 0.99f}) {
      // Where this corner's line of sight meets the floor, if within the slice.
      const glm::vec3 ray = cam.forward + cam.right * (sx * tan_w) + cam.up * (sy * tan_h);
      if (ray.y >= 0) continue;
      const float t = -cam.position.y / ray.y;
      if (t * glm::dot(ray, cam.forward) > 12) continue;
      EXPECT_TRUE(inside_map(band, cam.position + ray * t)) << sx << " " << sy;
    }
}

}  // namespace

// The colour clear is skipped only when the ground hides every pixel: a wrong "yes" leaves last
// frame's picture showing wherever the ground does not reach.
TEST(PlaneFillsViewTest, OnlyAGroundUnderTheWholeViewFillsIt) {
  struct Case {
    const char* what;
    glm::vec3 eye, target;
    glm::vec3 plane_at, plane_size;
    float far_plane;
    bool fills;
  };
  const Case cases[] = {
      {"looking down on a wide ground",
       {0, 12, -6},
       {0, 0, 2},
       {0, 0, 8},
       {300, 1, 300},
       300,
       true},
      {"the horizon in view", {0, 2, -6}, {0, 1.8f, 10}, {0, 0, 8}, {300, 1, 300}, 300, false},
      {"a ground too small for the view", {0, 12, -6}, {0, 0, 2}, {0, 0, 0}, {6, 1, 6}, 300, false},
      {"an edge of the ground in view",
       {0, 12, -6},
       {0, 0, 2},
       {0, 0, 150},
       {300, 1, 300},
       300,
       false},
      {"from below", {0, -12, -6}, {0, 0, 2}, {0, 0, 8}, {300, 1, 300}, 300, false},
      {"the far plane before the ground",
       {0, 40, -6},
       {0, 0, 2},
       {0, 0, 8},
       {300, 1, 300},
       20,
       false},
      {"a mirrored ground", {0, 12, -6}, {0, 0, 2}, {0, 0, 8}, {300, -1, 300}, 300, false},
  };
  for (const Case& c : cases) {
    const glm::vec3 forward = glm::normalize(c.target - c.eye);
    const glm::quat rotation = glm::quatLookAtLH(forward, glm::vec3(0, 1, 0));
    const glm::mat4 vp = app::camera_projection(60, 16.0f / 9.0f, 0.1f, c.far_plane) *
                         app::camera_view_matrix(c.eye, rotation);
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), c.plane_at), c.plane_size);
    EXPECT_EQ(app::plane_fills_view(vp, model), c.fills) << c.what;
  }
}
