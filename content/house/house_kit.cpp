/*
 * Turns names, floor positions, sizes and materials into child objects with meshes and box
 * colliders, and records rooms and spots in the HouseScene's maps. place() creates the child,
 * look() adds a mesh and make_solid() a collider; solid_box() runs the three in that order, and
 * build_wall() calls it for the stretches between doors. hs.structure must be set before
 * build_floor() runs, and hs.house before room_group(). The maps hold plain pointers and own
 * nothing.
 */
#include "content/house/house_kit.h"

#include <algorithm>
#include <vector>

#include "content/house/layout.h"
#include "engine/collider.h"

namespace content::house {

engine::Object* HouseScene::room(const std::string& name) const {
  auto it = rooms.find(name);
  return it == rooms.end() ? nullptr : it->second;
}

engine::Object* HouseScene::spot(const std::string& name) const {
  auto it = spots.find(name);
  return it == spots.end() ? nullptr : it->second;
}

engine::Object& place(engine::Object& parent, const std::string& name, glm::vec3 at, float yaw) {
  engine::Object& o = parent.create_child(name);
  o.set_position(at);
  if (yaw != 0) o.set_euler_angles({0, yaw, 0});
  return o;
}

// Adds a further renderer on every call, so one object can carry several meshes at different
// offsets.
engine::MeshRenderer& look(engine::Object& o, engine::Shape shape, glm::vec3 size,
                           const MaterialRef& material, glm::vec3 offset) {
  auto& r = o.add_component<engine::MeshRenderer>();
  r.shape = shape;
  r.size = size;
  r.material = material;
  r.offset = offset;
  return r;
}

void floor_sparks(engine::Object& o, engine::Color colour, float radius) {
  auto& sparks = o.add_component<engine::ParticleEffect>();
  sparks.kind = engine::ParticleEffect::Kind::Marker;
  sparks.color = colour;
  sparks.radius = radius;
  sparks.rate = 30;
  sparks.size = 0.1f;
}

void make_solid(engine::Object& o, glm::vec3 size, float lift) {
  o.set_layer(kWallLayer);
  // The collider is centred half its height above lift: a 0.92 high box with lift 0 has its centre
  // at 0.46 and its bottom at the origin.
  o.add_component<engine::BoxCollider>(size, glm::vec3(0, lift + size.y * 0.5f, 0));
}

engine::Object& solid_box(engine::Object& parent, const std::string& name, glm::vec3 at,
                          glm::vec3 size, const MaterialRef& material, float yaw) {
  engine::Object& o = place(parent, name, at, yaw);
  look(o, engine::Shape::Box, size, material, {0, size.y * 0.5f, 0});
  make_solid(o, size);
  return o;
}

void build_wall(HouseScene& hs, engine::Object& parent, const std::string& name, glm::vec3 a,
                glm::vec3 b, std::initializer_list<float> gaps, const MaterialRef& material) {
  // The longer extent picks the axis, and across then comes from a alone, so b must share that
  // coordinate with a.
  const bool along_x = std::abs(b.x - a.x) >= std::abs(b.z - a.z);
  const float from = along_x ? std::min(a.x, b.x) : std::min(a.z, b.z);
  const float to = along_x ? std::max(a.x, b.x) : std::max(a.z, b.z);
  const float across = along_x ? a.z : a.x;
  // Solid runs between the gaps; each end reaches half a thickness further so corners close.
  std::vector<float> cuts(gaps);
  // The loop below walks the gaps in rising order; unsorted ones could give overlapping runs that
  // close a doorway.
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::pair<float, float>> runs;
  float start = from - kWallThickness * 0.5f;
  for (float g : cuts) {
    // With ends 1.5 and 11 and a gap at 6.25, the runs are 1.4 to 5.55 and 6.95 to 11.1.
    runs.push_back({start, g - kDoorWidth * 0.5f});
    start = g + kDoorWidth * 0.5f;
  }
  runs.push_back({start, to + kWallThickness * 0.5f});

  int n = 0;
  for (const auto& [s, e] : runs) {
    const float length = e - s;
    // A gap at a wall's end or two overlapping gaps leave a negative run; skipping it before n++
    // keeps the names consecutive.
    if (length <= 0.01f) continue;
    const float mid = (s + e) * 0.5f;
    const glm::vec3 at = along_x ? glm::vec3(mid, 0, across) : glm::vec3(across, 0, mid);
    const glm::vec3 size = along_x ? glm::vec3(length, kWallHeight, kWallThickness)
                                   : glm::vec3(kWallThickness, kWallHeight, length);
    engine::Object& w = solid_box(parent, name + std::to_string(n++), at, size, material);
    const glm::vec3 cap = along_x ? glm::vec3(length, 0.06f, kWallThickness + 0.04f)
                                  : glm::vec3(kWallThickness + 0.04f, 0.06f, length);
    look(w, engine::Shape::Box, cap, hs.paint.wall_cap, {0, kWallHeight + 0.03f, 0});
  }
}

void build_window(HouseScene& hs, engine::Object& parent, glm::vec3 at, bool along_x, float width) {
  engine::Object& w = place(parent, "Window", at, along_x ? 0.0f : 90.0f);
  // The wall isn't cut: the pane is 3 cm thicker than the wall, so it shows 1.5 cm on both faces.
  look(w, engine::Shape::Box, {width, 1.0f, kWallThickness + 0.03f}, hs.paint.window,
       {0, 1.45f, 0});
  look(w, engine::Shape::Box, {width + 0.12f, 0.08f, kWallThickness + 0.08f}, hs.paint.wall_cap,
       {0, 0.93f, 0});
}

void build_floor(HouseScene& hs, const std::string& name, float x0, float z0, float x1, float z1,
                 const MaterialRef& material) {
  engine::Object& f = place(*hs.structure, name, {(x0 + x1) * 0.5f, 0, (z0 + z1) * 0.5f});
  look(f, engine::Shape::Box, {x1 - x0, 0.02f, z1 - z0}, material, {0, 0.01f, 0});
}

engine::Object& room_group(HouseScene& hs, const std::string& name, glm::vec3 middle) {
  engine::Object& g = place(*hs.house, name, middle);
  hs.rooms[name] = &g;
  return g;
}

engine::Object& add_spot(HouseScene& hs, engine::Object& parent, const std::string& name,
                         glm::vec3 at, float yaw) {
  return name_spot(hs, place(parent, name, at, yaw));
}

engine::Object& name_spot(HouseScene& hs, engine::Object& o) {
  // Keyed by the object's own name: a second object of that name replaces the first in the map,
  // though both stay in the scene.
  hs.spots[o.name()] = &o;
  return o;
}

}  // namespace content::house
