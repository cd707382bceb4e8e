/*
 * Checks what app::gather_scene turns a world into for drawing: camera, mesh items, sun, emitters
 * and blob shadows. The tests build a small scene, gather it into a fresh SceneView and compare
 * the result with positions worked out by hand. Camera tests carry points through view and
 * projection to the screen, while the others read the gathered matrices and colours directly.
 * Changes made to the objects afterwards show only in a new gather, so the tests gather again
 * after each change.
 */
#include "app/scene_view.h"

#include <gtest/gtest.h>

#include "app/primitive_mesh.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/render_pose.h"
#include "support/world_fixture.h"

namespace {

using testing_support::WorldFixture;

constexpr float kAspect = 16.0f / 9.0f;

// Ends with the perspective divide, so the point must lie in front of the camera. In the result x
// grows to the right and y upwards, with 0 at the centre of the screen.
glm::vec3 to_ndc(const app::CameraView& cam, glm::vec3 world) {
  const glm::vec4 clip = cam.projection * cam.view * glm::vec4(world, 1.0f);
  return glm::vec3(clip) / clip.w;
}

class SceneViewTest : public WorldFixture {
 protected:
  // Starts from an empty view on each call, so nothing from an earlier frame can make a check
  // pass. The time step matters only to tests that watch it being handed on.
  app::SceneView gather(float dt = 0) {
    app::SceneView v;
    app::gather_scene(world, kAspect, dt, v);
    return v;
  }
  engine::Object& camera_at(engine::Scene& s, glm::vec3 pos, glm::vec3 euler, int depth = 0) {
    engine::Object& o = s.create_object("cam");
    o.set_position(pos);
    o.set_euler_angles(euler);
    o.add_component<engine::Camera>().depth = depth;
    return o;
  }
};

// A screen_x of 0 demands the exact centre, but a screen_y of 0 means that the height is not
// checked.
struct SideCase {
  const char* what;
  glm::vec3 camera_euler;
  glm::vec3 point;
  int screen_x;  // -1 left, +1 right, 0 centre
  int screen_y;  // -1 below, +1 above
};

// For the last case, a pitch of 60 tips the view downwards, making forward (0, -0.87, 0.5) and up
// (0, 0.5, 0.87). The point (0, -5, 6) then lies about 7.3 ahead and 2.7 above the middle of the
// view.
TEST_F(SceneViewTest, ThingsAppearWhereOurAxesSay) {
  const SideCase cases[] = {
      {"+x is right", {0, 0, 0}, {2, 0, 5}, 1, 0},
      {"-x is left", {0, 0, 0}, {-2, 0, 5}, -1, 0},
      {"+y is up", {0, 0, 0}, {0, 2, 5}, 0, 1},
      {"turned right, +z is on the left", {0, 90, 0}, {5, 0, 2}, -1, 0},
      {"turned right, -z is on the right", {0, 90, 0}, {5, 0, -2}, 1, 0},
      {"looking down, farther is up the screen", {60, 0, 0}, {0, -5, 6}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build([&](engine::Scene& s) { camera_at(s, {0, 0, 0}, c.camera_euler); });
    const app::SceneView v = gather();
    ASSERT_TRUE(v.has_camera);
    const glm::vec3 p = to_ndc(v.camera, c.point);
    // Depth within -1 to 1 shows that the point falls between the near and far planes and not
    // behind the camera, where the divide would mirror its x and y.
    EXPECT_GT(p.z, -1.0f);
    EXPECT_LT(p.z, 1.0f);
    if (c.screen_x != 0) {
      // Multiplying by the expected sign lets one comparison serve both sides; the 0.1 asks for a
      // clear offset, not a rounding error.
      EXPECT_GT(p.x * static_cast<float>(c.screen_x), 0.1f);
    } else {
      EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    }
    if (c.screen_y != 0) {
      EXPECT_GT(p.y * static_cast<float>(c.screen_y), 0.1f);
    }
  }
}

TEST_F(SceneViewTest, OutsideFacesWindClockwiseOnScreen) {
  // The renderer culls with clockwise front faces because the view is mirrored; check that the
  // faces turned towards the camera really do arrive clockwise, and only those.
  build([&](engine::Scene& s) {
    // Placed beyond the +x, +y and -z sides of the box, so that exactly those three face the
    // camera.
    camera_at(s, {1.5f, 2, -4}, {20, -15, 0});
    s.create_object("box").add_component<engine::MeshRenderer>().shape = engine::Shape::Box;
  });
  const app::SceneView v = gather();
  ASSERT_EQ(v.items.size(), 1u);
  const app::MeshData m = app::make_primitive(engine::Shape::Box);
  int front = 0, back = 0;
  for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
    glm::vec2 p[3];
    for (int k = 0; k < 3; ++k)
      p[k] = glm::vec2(
          to_ndc(v.camera, glm::vec3(v.items[0].model * glm::vec4(m.vertices[i + k].position, 1))));
    // Twice the signed area, positive for counter-clockwise with y up: (0,0), (1,0), (0,1) gives
    // 1.
    const float area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    const glm::vec3 n = m.vertices[i].normal;
    // The box stands unturned at the origin, so mesh normals and positions can be compared with
    // the camera's world position directly.
    const bool faces_camera = glm::dot(n, v.camera.position - m.vertices[i].position) > 0;
    if (faces_camera) {
      ++front;
      EXPECT_LT(area, 0) << "a face towards the camera winds counter-clockwise";
    } else {
      ++back;
      EXPECT_GT(area, 0) << "a face away from the camera winds clockwise";
    }
  }
  EXPECT_EQ(front, 6);  // three sides of the box, two triangles each
  EXPECT_EQ(back, 6);
}

// Each camera has its own height, so the y of the gathered camera tells which one was chosen. With
// the depth 3 camera out of play, depth 1 at y 9 must win over depth 0 at y 0.
TEST_F(SceneViewTest, TheActiveCameraOfHighestDepthDraws) {
  engine::Object* low = nullptr;
  engine::Object* high = nullptr;
  build([&](engine::Scene& s) {
    low = &camera_at(s, {0, 0, 0}, {0, 0, 0}, 0);
    high = &camera_at(s, {0, 5, 0}, {0, 0, 0}, 3);
    camera_at(s, {0, 9, 0}, {0, 0, 0}, 1);
  });
  EXPECT_FLOAT_EQ(gather().camera.position.y, 5);
  high->get_component<engine::Camera>()->set_enabled(false);
  EXPECT_FLOAT_EQ(gather().camera.position.y, 9);
  // Enabled again first, so that the next check rests on the inactive object alone.
  high->get_component<engine::Camera>()->set_enabled(true);
  high->set_active(false);
  EXPECT_FLOAT_EQ(gather().camera.position.y, 9);
  world.for_each_object([](engine::Object& o) {
    if (auto* c = o.get_component<engine::Camera>()) c->set_enabled(false);
  });
  EXPECT_FALSE(gather().has_camera);
  (void)low;
}

TEST_F(SceneViewTest, OnlyShownMeshesAreDrawnWithTheirCurrentMaterial) {
  auto red = std::make_shared<engine::Material>();
  red->color = {1, 0, 0, 1};
  engine::MeshRenderer* shown = nullptr;
  engine::Object* hidden_parent = nullptr;
  build([&](engine::Scene& s) {
    engine::Object& a = s.create_object("a");
    a.set_position({1, 2, 3});
    shown = &a.add_component<engine::MeshRenderer>();
    shown->material = red;
    shown->size = {2, 4, 6};
    shown->offset = {0, 1, 0};
    // Two ways of being hidden are covered: this renderer is disabled itself, while the child
    // below is hidden only through its inactive parent.
    s.create_object("off").add_component<engine::MeshRenderer>().set_enabled(false);
    hidden_parent = &s.create_object("hidden");
    hidden_parent->create_child("child").add_component<engine::MeshRenderer>();
    hidden_parent->set_active(false);
  });
  app::SceneView v = gather();
  ASSERT_EQ(v.items.size(), 1u);
  EXPECT_FLOAT_EQ(v.items[0].color.r, 1);
  // Unit box corner (0.5, 0.5, 0.5): scaled by size, lifted by the offset, moved with the object.
  const glm::vec3 corner = glm::vec3(v.items[0].model * glm::vec4(0.5f, 0.5f, 0.5f, 1));
  // Worked out per axis as 0.5 * size + offset + position: x is 1 + 0 + 1, y is 2 + 1 + 2, z is 3
  // + 0 + 3.
  EXPECT_NEAR(corner.x, 2, 1e-5f);
  EXPECT_NEAR(corner.y, 5, 1e-5f);
  EXPECT_NEAR(corner.z, 6, 1e-5f);

  // A material swapped at run time, and a changed colour, show at the next frame.
  auto blue = std::make_shared<engine::Material>();
  blue->color = {0, 0, 1, 1};
  shown->material = blue;
  EXPECT_FLOAT_EQ(gather().items[0].color.b, 1);
  blue->color.g = 0.5f;
  EXPECT_FLOAT_EQ(gather().items[0].color.g, 0.5f);

  hidden_parent->set_active(true);
  // The child joins the first mesh although it was given no material; the disabled renderer still
  // stays out.
  EXPECT_EQ(gather().items.size(), 2u);
}

// Sets the same lift and turn on every call instead of adding to them, so the pose doesn't drift
// with the number of frames. The starting last_dt of -1 can't be mistaken for a real time step.
class LiftPose : public engine::RenderPose {
 public:
  int calls = 0;
  float last_dt = -1;
  void update_pose(float dt) override {
    ++calls;
    last_dt = dt;
    position = {0, 1, 0};
    rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  }
};

TEST_F(SceneViewTest, ARenderPoseMovesItsObjectAndEverythingBelowOnlyOnScreen) {
  LiftPose* pose = nullptr;
  engine::Object* arm = nullptr;
  build([&](engine::Scene& s) {
    engine::Object& root = s.create_object("root");
    pose = &root.add_component<LiftPose>();
    arm = &root.create_child("arm");
    arm->set_local_position({0, 0, 2});
    arm->add_component<engine::MeshRenderer>();
  });
  const app::SceneView v = gather(0.25f);
  // One gather must advance the pose exactly once and hand its time step through unchanged; a
  // second call would run the animation too fast.
  EXPECT_EQ(pose->calls, 1);
  EXPECT_FLOAT_EQ(pose->last_dt, 0.25f);
  ASSERT_EQ(v.items.size(), 1u);
  // The arm at local z 2, turned 90 degrees about y and lifted 1: ends at (2, 1, 0).
  const glm::vec3 at = glm::vec3(v.items[0].model[3]);
  EXPECT_NEAR(at.x, 2, 1e-5f);
  EXPECT_NEAR(at.y, 1, 1e-5f);
  EXPECT_NEAR(at.z, 0, 1e-5f);
  // The objects themselves never moved.
  EXPECT_EQ(arm->position(), glm::vec3(0, 0, 2));
  pose->set_enabled(false);
  // With the pose disabled the arm is drawn at its own z of 2 again, so nothing of the pose was
  // left behind in the objects.
  EXPECT_NEAR(gather().items[0].model[3].z, 2, 1e-5f);
}

TEST_F(SceneViewTest, TheSunShinesAlongItsLightsForwardAxis) {
  build([&](engine::Scene&) {});
  // Without a light in the scene the default sun is used, which must shine downwards.
  const app::SceneView none = gather();
  EXPECT_NEAR(none.sun.direction.x, app::default_sun().direction.x, 1e-6f);
  EXPECT_LT(none.sun.direction.y, 0);

  build([&](engine::Scene& s) {
    engine::Object& o = s.create_object("sun");
    o.set_euler_angles({90, 0, 0});  // pitched straight down
    auto& l = o.add_component<engine::Light>();
    l.intensity = 2;
    l.color = {1, 0.5f, 0.25f, 1};
    l.shadows = false;
  });
  const app::SceneView v = gather();
  EXPECT_NEAR(v.sun.direction.y, -1, 1e-5f);
  // The colour arrives already multiplied by the intensity: 0.5 * 2 = 1.
  EXPECT_FLOAT_EQ(v.sun.color.g, 1.0f);
  EXPECT_FALSE(v.sun.shadows);
}

TEST_F(SceneViewTest, EmittersComeWithTheirPlace) {
  build([&](engine::Scene& s) {
    engine::Object& o = s.create_object("fx");
    o.set_position({4, 0, 1});
    o.add_component<engine::ParticleEffect>();
    engine::Object& off = s.create_object("fx2");
    off.add_component<engine::ParticleEffect>();
    off.set_active(false);
  });
  const app::SceneView v = gather();
  ASSERT_EQ(v.emitters.size(), 1u);
  // Column 3 of the matrix holds the translation, so this is the x of the active emitter's object.
  EXPECT_FLOAT_EQ(v.emitters[0].world[3].x, 4);
}

}  // namespace

namespace {

// The shadow takes the player's world position, parent included: x is 1 + 2, y stays 0.5 and z is
// 0 + 3. The single entry also shows that the untagged body and chair, and the inactive second
// player, get none.
TEST_F(SceneViewTest, TheShownPlayerCharactersGetAShadowAtTheirFeet) {
  build([&](engine::Scene& s) {
    engine::Object& house = s.create_object("house");
    house.set_position({1, 0, 0});
    engine::Object& me = house.create_child("me");
    me.set_tag("Player");
    me.set_local_position({2, 0.5f, 3});
    me.create_child("body");
    engine::Object& away = s.create_object("away");
    away.set_tag("Player");
    away.set_active(false);
    s.create_object("chair").set_position({9, 0, 9});
  });
  const app::SceneView v = gather();
  ASSERT_EQ(v.blob_shadows.size(), 1u);
  EXPECT_EQ(v.blob_shadows[0], glm::vec3(3, 0.5f, 3));
}

}  // namespace
