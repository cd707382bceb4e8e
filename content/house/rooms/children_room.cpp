// The children's room: the nephew's and the niece's beds under the north windows, a toy box and a
// rug to play on. The kids wait here for their food.

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"

namespace content::house {

namespace {

void bed(HouseScene& hs, engine::Object& room, const std::string& name, glm::vec3 at, float yaw,
         const MaterialRef& blanket) {
  const Palette& p = hs.paint;
  engine::Object& b = place(room, name, at, yaw);  // head end at local -z
  look(b, engine::Shape::Box, {1.0f, 0.35f, 2.0f}, p.wood_light, {0, 0.175f, 0});
  look(b, engine::Shape::Box, {0.96f, 0.14f, 1.3f}, blanket, {0, 0.42f, 0.3f});
  look(b, engine::Shape::Box, {0.7f, 0.14f, 0.4f}, p.pillow, {0, 0.42f, -0.7f});
  look(b, engine::Shape::Box, {1.0f, 0.8f, 0.08f}, p.wood, {0, 0.4f, -0.98f});
  make_solid(b, {1.0f, 0.6f, 2.0f});
}

}  // namespace

void build_children_room(HouseScene& hs) {
  const Palette& p = hs.paint;
  const Rect& r = kChildrenRoom;
  build_floor(hs, "ChildrenFloor", r.x0, r.z0, r.x1, r.z1, p.floor_children);
  engine::Object& walls = hs.structure->create_child("ChildrenWalls");
  build_wall(hs, walls, "West", {r.x0, 0, r.z0}, {r.x0, 0, r.z1}, {}, p.outer_wall);
  build_wall(hs, walls, "North", {r.x0, 0, r.z1}, {r.x1, 0, r.z1}, {}, p.outer_wall);
  build_window(hs, walls, {-8.4f, 0, r.z1}, true, 1.2f);
  build_window(hs, walls, {-4.6f, 0, r.z1}, true, 1.2f);
  build_window(hs, walls, {r.x0, 0, 3.5f}, false, 1.2f);

  engine::Object& room = room_group(hs, "childrenRoom", r.centre());
  add_spot(hs, room, "ChildrenDoor", kChildrenDoor, -90);
  bed(hs, room, "NephewBed", {-9.6f, 0, 5.9f}, 180, p.blanket_blue);
  bed(hs, room, "KidsBed", {-7.2f, 0, 5.9f}, 180, p.blanket_green);
  add_spot(hs, room, "Beds", {-8.4f, 0, 4.2f}, 0);

  engine::Object& rug = place(room, "Rug", r.centre());
  look(rug, engine::Shape::Cylinder, {3.0f, 0.02f, 0}, p.rug_blue, {0, 0.03f, 0});
  engine::Object& toys =
      solid_box(room, "ToyBox", {-3.0f, 0, r.z1 - 0.5f}, {1.0f, 0.5f, 0.6f}, p.toy_yellow);
  look(toys, engine::Shape::Sphere, glm::vec3(0.3f), p.red, {-0.2f, 0.62f, 0});
  look(toys, engine::Shape::Box, {0.22f, 0.22f, 0.22f}, p.toy_blue, {0.25f, 0.6f, 0.05f});
  engine::Object& blocks = place(room, "Blocks", {-5.0f, 0, 1.2f});
  look(blocks, engine::Shape::Box, {0.25f, 0.25f, 0.25f}, p.red, {0, 0.125f, 0});
  look(blocks, engine::Shape::Box, {0.25f, 0.25f, 0.25f}, p.toy_yellow, {0.3f, 0.125f, 0.1f});
  look(blocks, engine::Shape::Box, {0.25f, 0.25f, 0.25f}, p.toy_blue, {0.15f, 0.375f, 0.05f});
  engine::Object& desk =
      solid_box(room, "Wardrobe", {r.x0 + 0.35f, 0, 1.0f}, {0.6f, 1.9f, 1.4f}, p.wood);
  look(desk, engine::Shape::Box, {0.04f, 1.7f, 0.02f}, p.wood_dark, {0.31f, 0.95f, 0});
}

}  // namespace content::house
