// The laundry behind the kitchen: the washer where the dirty table cloth goes, a dryer, a basket
// and a shelf of soap.

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"

namespace content::house {

namespace {

engine::Object& machine(HouseScene& hs, engine::Object& room, const std::string& name,
                        glm::vec3 at) {
  const Palette& p = hs.paint;
  engine::Object& m = place(room, name, at, -90);  // against the east wall, facing west
  look(m, engine::Shape::Box, {0.7f, 0.9f, 0.68f}, p.appliance, {0, 0.45f, 0});
  engine::Object& door = place(m, "Door", m.transform_point({0, 0.45f, 0.35f}));
  door.set_local_euler({90, 0, 0});
  look(door, engine::Shape::Cylinder, {0.48f, 0.04f, 0}, p.dark);
  look(door, engine::Shape::Cylinder, {0.36f, 0.05f, 0}, p.window);
  look(m, engine::Shape::Box, {0.7f, 0.12f, 0.1f}, p.metal, {0, 0.84f, -0.28f});
  make_solid(m, {0.7f, 0.9f, 0.68f});
  return m;
}

}  // namespace

void build_laundry(HouseScene& hs) {
  const Palette& p = hs.paint;
  const Rect& r = kLaundry;
  build_floor(hs, "LaundryFloor", r.x0, r.z0, r.x1, r.z1, p.floor_laundry);
  engine::Object& walls = hs.structure->create_child("LaundryWalls");
  build_wall(hs, walls, "South", {r.x0, 0, r.z0}, {r.x1, 0, r.z0}, {}, p.outer_wall);
  build_wall(hs, walls, "East", {r.x1, 0, r.z0}, {r.x1, 0, r.z1}, {}, p.outer_wall);
  build_window(hs, walls, {r.x1, 0, -5.0f}, false, 1.0f);

  engine::Object& room = room_group(hs, "laundry", r.centre());
  name_spot(hs, machine(hs, room, "Washer", {r.x1 - 0.36f, 0, -2.6f}));
  machine(hs, room, "Dryer", {r.x1 - 0.36f, 0, -3.5f});

  engine::Object& shelf =
      solid_box(room, "SoapShelf", {8.75f, 0, r.z0 + 0.25f}, {1.6f, 1.4f, 0.35f}, p.wood);
  look(shelf, engine::Shape::Box, {0.3f, 0.35f, 0.2f}, p.toy_blue, {-0.4f, 1.58f, 0});
  look(shelf, engine::Shape::Box, {0.25f, 0.3f, 0.2f}, p.flower_yellow, {0.2f, 1.55f, 0});
  engine::Object& basket =
      solid_box(room, "Basket", {7.2f, 0, -6.2f}, {0.6f, 0.45f, 0.45f}, p.basket);
  look(basket, engine::Shape::Box, {0.5f, 0.08f, 0.38f}, p.blanket_pink, {0, 0.47f, 0});
  engine::Object& mat = place(room, "Mat", r.centre());
  look(mat, engine::Shape::Box, {1.6f, 0.02f, 1.0f}, p.rug_blue, {0, 0.03f, 0});
}

}  // namespace content::house
