#pragma once
// The low-poly meshes of the primitive shapes, made once on the CPU and uploaded by the
// renderer. Every triangle carries its own face normal (flat shading) and winds counter-clockwise
// seen from outside in our right-handed object frame.
//
// Unit shapes, centred on the origin:
//   Box      edges 1
//   Sphere   diameter 1 (an 80-face icosphere)
//   Cylinder diameter 1, height 1 along y, 12 sides
//   Cone     base diameter 1 at y = -0.5, tip at y = +0.5, 12 sides
//   Capsule  diameter 1, total height `capsule_height` (>= 1, caps included) along y
//   Plane    1 x 1 in x and z at y = 0, one-sided, facing +y, a grid of 16 x 16 cells

#include <vector>

#include <glm/glm.hpp>

#include "engine/render.h"

namespace app {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;  // a triangle list: 3 vertices per face
};

MeshData make_primitive(engine::Shape shape, float capsule_height = 2.0f);

// How a MeshRenderer's size maps onto its unit mesh. Capsules keep round caps whatever their
// proportions, so each height-to-diameter ratio (rounded to a twentieth) gets its own mesh.
struct PrimitiveFit {
  glm::vec3 scale{1.0f};        // applied to the unit mesh
  float capsule_height = 2.0f;  // the unit capsule's height, in diameters
};
// `size` as MeshRenderer::size documents it: box edges; sphere diameter (x); cylinder, cone and
// capsule diameter (x) and height (y); plane x and z.
PrimitiveFit fit_primitive(engine::Shape shape, const glm::vec3& size);

}  // namespace app
