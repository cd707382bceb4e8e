#include "app/primitive_mesh.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Shape;

struct ShapeCase {
  Shape shape;
  const char* name;
  glm::vec3 min, max;  // expected bounds of the unit mesh
};

const ShapeCase kShapes[] = {
    {Shape::Box, "box", glm::vec3(-0.5f), glm::vec3(0.5f)},
    {Shape::Sphere, "sphere", glm::vec3(-0.5f), glm::vec3(0.5f)},
    {Shape::Cylinder, "cylinder", glm::vec3(-0.5f), glm::vec3(0.5f)},
    {Shape::Cone, "cone", glm::vec3(-0.5f), glm::vec3(0.5f)},
    {Shape::Capsule, "capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {Shape::Plane, "plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
};

TEST(PrimitiveMeshTest, EveryShapeIsAClosedFlatShadedMeshOfItsUnitSize) {
  for (const auto& c : kShapes) {
    SCOPED_TRACE(c.name);
    const app::MeshData m = app::make_primitive(c.shape, 2.0f);
    ASSERT_GT(m.vertices.size(), 0u);
    ASSERT_EQ(m.vertices.size() % 3, 0u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
      const glm::vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position,
                      d = m.vertices[i + 2].position;
      const glm::vec3 face = glm::normalize(glm::cross(b - a, d - a));
      for (int k = 0; k < 3; ++k) {
        // Flat: each corner carries the face's own normal, unit length.
        EXPECT_NEAR(glm::dot(m.vertices[i + k].normal, face), 1.0f, 1e-4f);
        lo = glm::min(lo, m.vertices[i + k].position);
        hi = glm::max(hi, m.vertices[i + k].position);
      }
      // Counter-clockwise seen from outside: the winding's normal points away from the centre
      // (the plane faces up).
      const glm::vec3 centre = (a + b + d) / 3.0f;
      if (c.shape == Shape::Plane)
        EXPECT_GT(face.y, 0.99f);
      else
        EXPECT_GT(glm::dot(face, centre), 0.0f) << "face " << i / 3 << " winds inwards";
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.min[k], 0.02f) << "axis " << k;
      EXPECT_NEAR(hi[k], c.max[k], 0.02f) << "axis " << k;
    }
  }
}

TEST(PrimitiveMeshTest, LowPolyBudgets) {
  // Few enough faces that a house full of them stays cheap, enough that they read as round.
  EXPECT_EQ(app::make_primitive(Shape::Box).vertices.size() / 3, 12u);
  EXPECT_EQ(app::make_primitive(Shape::Sphere).vertices.size() / 3, 80u);
  EXPECT_EQ(app::make_primitive(Shape::Cylinder).vertices.size() / 3, 48u);
  // The ground is a 16 x 16 grid: its fog is worked out at the corners of each cell.
  EXPECT_EQ(app::make_primitive(Shape::Plane).vertices.size() / 3, 512u);
}

struct FitCase {
  Shape shape;
  glm::vec3 size;
  glm::vec3 scale;
  float capsule_height;
};

TEST(PrimitiveMeshTest, SizesMapOntoTheUnitMeshes) {
  const FitCase cases[] = {
      {Shape::Box, {1, 2, 3}, {1, 2, 3}, 2.0f},
      {Shape::Sphere, {0.4f, 9, 9}, glm::vec3(0.4f), 2.0f},    // diameter is x
      {Shape::Cylinder, {0.5f, 2, 7}, {0.5f, 2, 0.5f}, 2.0f},  // diameter x, height y
      {Shape::Cone, {1.5f, 3, 0}, {1.5f, 3, 1.5f}, 2.0f},
      {Shape::Plane, {10, 5, 20}, {10, 1, 20}, 2.0f},
      {Shape::Capsule, {0.5f, 2.0f, 0.5f}, glm::vec3(0.5f), 4.0f},   // caps stay round
      {Shape::Capsule, {0.5f, 0.3f, 0.5f}, glm::vec3(0.5f), 1.0f},   // never shorter than a ball
      {Shape::Capsule, {0.3f, 1.0f, 0.3f}, glm::vec3(0.3f), 3.35f},  // ratios in twentieths
  };
  for (const auto& c : cases) {
    const app::PrimitiveFit f = app::fit_primitive(c.shape, c.size);
    EXPECT_NEAR(f.scale.x, c.scale.x, 1e-5f);
    EXPECT_NEAR(f.scale.y, c.scale.y, 1e-5f);
    EXPECT_NEAR(f.scale.z, c.scale.z, 1e-5f);
    if (c.shape == Shape::Capsule) {
      EXPECT_NEAR(f.capsule_height, c.capsule_height, 1e-4f);
    }
  }
  // A fitted capsule mesh is as tall as asked.
  const app::PrimitiveFit f = app::fit_primitive(Shape::Capsule, {0.4f, 1.8f, 0.4f});
  float top = -1e9f;
  for (const auto& v : app::make_primitive(Shape::Capsule, f.capsule_height).vertices)
    top = std::max(top, v.position.y * f.scale.y);
  EXPECT_NEAR(top * 2.0f, 1.8f, 1e-3f);
}

}  // namespace
