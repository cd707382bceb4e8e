// The ground everything stands on, the sun, the fences that close the lawn behind the house and
// the front yard before it, and the paths between.

#include <algorithm>
#include <cmath>
#include <string>

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "engine/collider.h"
#include "engine/render.h"

namespace content::house {

namespace {

// A fence run from `a` to `b` (along x or z): posts, two rails, and one box to bump into.
void fence(HouseScene& hs, const std::string& name, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 mid = (a + b) * 0.5f;
  const glm::vec3 span = b - a;
  const float length = glm::length(span);
  const bool along_x = std::abs(span.x) >= std::abs(span.z);
  engine::Object& f = place(*hs.structure, name, mid, along_x ? 0.0f : 90.0f);
  look(f, engine::Shape::Box, {length, 0.08f, 0.06f}, hs.paint.fence, {0, 0.45f, 0});
  look(f, engine::Shape::Box, {length, 0.08f, 0.06f}, hs.paint.fence, {0, 0.85f, 0});
  const int posts = std::max(1, static_cast<int>(length / 2.0f));
  for (int i = 0; i <= posts; ++i) {
    const float x = -length * 0.5f + length * static_cast<float>(i) / static_cast<float>(posts);
    look(f, engine::Shape::Box, {0.12f, 1.05f, 0.12f}, hs.paint.fence, {x, 0.525f, 0});
  }
  make_solid(f, {length, 1.05f, 0.12f});
}

void tree_outside(HouseScene& hs, const std::string& name, glm::vec3 at, float height) {
  engine::Object& t = place(*hs.structure, name, at);
  look(t, engine::Shape::Cylinder, {0.35f, height * 0.5f, 0}, hs.paint.bark,
       {0, height * 0.25f, 0});
  look(t, engine::Shape::Cone, {height * 0.55f, height * 0.8f, 0}, hs.paint.leaves_dark,
       {0, height * 0.6f, 0});
}

}  // namespace

void build_grounds(HouseScene& hs) {
  engine::Object& house = hs.scene.create_object("House");
  hs.house = &house;
  hs.structure = &house.create_child("structure");

  engine::Object& ground = place(*hs.structure, "Ground", {0, 0, 8});
  ground.set_layer(kGroundLayer);
  look(ground, engine::Shape::Plane, {300, 1, 300}, hs.paint.grass);
  ground.add_component<engine::BoxCollider>(glm::vec3(90, 1, 90), glm::vec3(0, -0.5f, 0));

  engine::Object& sun = hs.scene.create_object("Sun");
  sun.set_euler_angles({52, 30, 0});
  auto& light = sun.add_component<engine::Light>();
  light.color = {1.0f, 0.95f, 0.86f, 1};
  light.ambient = 0.42f;

  // The lawn is reached only through the house: fences meet its side walls.
  const Rect& l = kLawn;
  const Rect& y = kFrontYard;
  fence(hs, "LawnFenceNorth", {l.x0, 0, l.z1}, {l.x1, 0, l.z1});
  fence(hs, "FenceWest", {l.x0, 0, y.z0}, {l.x0, 0, l.z1});
  fence(hs, "FenceEast", {l.x1, 0, y.z0}, {l.x1, 0, l.z1});
  fence(hs, "LawnFenceWest", {l.x0, 0, l.z0}, {-11.1f, 0, l.z0});
  fence(hs, "LawnFenceEast", {11.1f, 0, l.z0}, {l.x1, 0, l.z0});
  // The street side, with the front gate left open.
  fence(hs, "StreetFenceWest", {y.x0, 0, y.z0}, {-1.2f, 0, y.z0});
  fence(hs, "StreetFenceEast", {1.2f, 0, y.z0}, {y.x1, 0, y.z0});

  engine::Object& front_path = place(*hs.structure, "FrontPath", {0, 0, (y.z0 - 9.2f) * 0.5f});
  look(front_path, engine::Shape::Box, {1.8f, 0.03f, -9.2f - y.z0}, hs.paint.path, {0, 0.015f, 0});
  engine::Object& street = place(*hs.structure, "Street", {0, 0, y.z0 - 5});
  look(street, engine::Shape::Box, {90, 0.02f, 7}, hs.paint.stone, {0, 0.01f, 0});

  tree_outside(hs, "TreeNorthWest", {-27, 0, 38}, 7);
  tree_outside(hs, "TreeNorthEast", {26, 0, 40}, 8);
  tree_outside(hs, "TreeWest", {-28, 0, 10}, 6.5f);
  tree_outside(hs, "TreeEast", {28, 0, 4}, 7.5f);
  tree_outside(hs, "TreeSouthWest", {-18, 0, -24}, 6);
}

}  // namespace content::house
