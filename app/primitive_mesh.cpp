#include "app/primitive_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace app {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSides = 12;

// Adds one face with its own normal. Every shape here but the plane is convex around the origin,
// so a face whose normal points inwards is simply turned round: the generators below need not
// care about their winding.
void add_face(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, bool orient_outwards = true) {
  glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-9f) return;  // pole slivers
  n /= len;
  if (orient_outwards && glm::dot(n, (a + b + c) / 3.0f) < 0) {
    std::swap(b, c);
    n = -n;
  }
  m.vertices.push_back({a, n});
  m.vertices.push_back({b, n});
  m.vertices.push_back({c, n});
}

void add_quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  add_face(m, a, b, c);
  add_face(m, a, c, d);
}

MeshData make_box() {
  MeshData m;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-h, h}) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      glm::vec3 c[4];
      const float du[4] = {-h, h, h, -h}, dv[4] = {-h, -h, h, h};
      for (int i = 0; i < 4; ++i) {
        c[i][axis] = s;
        c[i][u] = du[i];
        c[i][v] = dv[i];
      }
      add_quad(m, c[0], c[1], c[2], c[3]);
    }
  }
  return m;
}

MeshData make_icosphere() {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                              {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                              {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (auto& p : v) p = glm::normalize(p) * 0.5f;
  const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  MeshData m;
  // One subdivision: each face splits into four, midpoints pushed onto the sphere.
  for (const auto& f : faces) {
    const glm::vec3 a = v[f[0]], b = v[f[1]], c = v[f[2]];
    const glm::vec3 ab = glm::normalize(a + b) * 0.5f, bc = glm::normalize(b + c) * 0.5f,
                    ca = glm::normalize(c + a) * 0.5f;
    add_face(m, a, ab, ca);
    add_face(m, ab, b, bc);
    add_face(m, ca, bc, c);
    add_face(m, ab, bc, ca);
  }
  return m;
}

glm::vec3 ring_point(int i, float radius, float y) {
  const float a = 2.0f * kPi * static_cast<float>(i) / kSides;
  return {radius * std::cos(a), y, radius * std::sin(a)};
}

MeshData make_cylinder() {
  MeshData m;
  const glm::vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
  for (int i = 0; i < kSides; ++i) {
    const glm::vec3 a = ring_point(i, 0.5f, -0.5f), b = ring_point(i + 1, 0.5f, -0.5f);
    const glm::vec3 c = ring_point(i + 1, 0.5f, 0.5f), d = ring_point(i, 0.5f, 0.5f);
    add_quad(m, a, b, c, d);
    add_face(m, top, d, c);
    add_face(m, bottom, a, b);
  }
  return m;
}

MeshData make_cone() {
  MeshData m;
  const glm::vec3 tip{0, 0.5f, 0}, bottom{0, -0.5f, 0};
  for (int i = 0; i < kSides; ++i) {
    const glm::vec3 a = ring_point(i, 0.5f, -0.5f), b = ring_point(i + 1, 0.5f, -0.5f);
    add_face(m, a, b, tip);
    add_face(m, bottom, a, b);
  }
  return m;
}

// A latitude-longitude sphere split at the equator and pulled apart by the straight part.
MeshData make_capsule(float height) {
  MeshData m;
  const int rings = 3;  // per cap
  const float half_straight = std::max(0.0f, (height - 1.0f) * 0.5f);
  std::vector<std::pair<float, float>> lat;  // (radius, y) from the top pole down
  for (int r = 0; r <= rings; ++r) {
    const float a = 0.5f * kPi * static_cast<float>(r) / rings;
    lat.push_back({0.5f * std::sin(a), 0.5f * std::cos(a) + half_straight});
  }
  for (int r = rings; r >= 0; --r) {
    const float a = 0.5f * kPi * static_cast<float>(r) / rings;
    lat.push_back({0.5f * std::sin(a), -0.5f * std::cos(a) - half_straight});
  }
  for (std::size_t r = 0; r + 1 < lat.size(); ++r) {
    for (int i = 0; i < kSides; ++i) {
      const glm::vec3 a = ring_point(i, lat[r].first, lat[r].second);
      const glm::vec3 b = ring_point(i + 1, lat[r].first, lat[r].second);
      const glm::vec3 c = ring_point(i + 1, lat[r + 1].first, lat[r + 1].second);
      const glm::vec3 d = ring_point(i, lat[r + 1].first, lat[r + 1].second);
      add_quad(m, a, b, c, d);
    }
  }
  return m;
}

// A grid of cells rather than one quad: the fog is worked out at the corners, and the ground
// reaches from under the character to the horizon.
MeshData make_plane() {
  MeshData m;
  constexpr int kCells = 16;
  auto at = [](int i, int j) {
    return glm::vec3(static_cast<float>(i) / kCells - 0.5f, 0,
                     static_cast<float>(j) / kCells - 0.5f);
  };
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      const glm::vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
      // a, b, c winds counter-clockwise seen from above (+y): cross(b - a, c - a) = +y.
      add_face(m, a, b, c, false);
      add_face(m, a, c, d, false);
    }
  return m;
}

}  // namespace

MeshData make_primitive(engine::Shape shape, float capsule_height) {
  switch (shape) {
    case engine::Shape::Box:
      return make_box();
    case engine::Shape::Sphere:
      return make_icosphere();
    case engine::Shape::Capsule:
      return make_capsule(std::max(1.0f, capsule_height));
    case engine::Shape::Cylinder:
      return make_cylinder();
    case engine::Shape::Cone:
      return make_cone();
    case engine::Shape::Plane:
      return make_plane();
  }
  return make_box();
}

PrimitiveFit fit_primitive(engine::Shape shape, const glm::vec3& size) {
  PrimitiveFit f;
  switch (shape) {
    case engine::Shape::Box:
      f.scale = size;
      break;
    case engine::Shape::Sphere:
      f.scale = glm::vec3(size.x);
      break;
    case engine::Shape::Cylinder:
    case engine::Shape::Cone:
      f.scale = {size.x, size.y, size.x};
      break;
    case engine::Shape::Capsule: {
      const float d = size.x;
      const float ratio = d > 1e-6f ? std::max(1.0f, size.y / d) : 1.0f;
      f.capsule_height = std::round(ratio * 20.0f) / 20.0f;
      f.scale = glm::vec3(d);
      break;
    }
    case engine::Shape::Plane:
      f.scale = {size.x, 1.0f, size.z};
      break;
  }
  return f;
}

}  // namespace app
