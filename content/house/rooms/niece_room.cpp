// The niece's room, off the corridor: her bed, a desk and a wardrobe. In one quest she is locked
// in, so the door spot matters.

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"

namespace content::house {

void build_niece_room(HouseScene& hs) {
  const Palette& p = hs.paint;
  const Rect& r = kNieceRoom;
  build_floor(hs, "NieceFloor", r.x0, r.z0, r.x1, r.z1, p.floor_niece);
  engine::Object& walls = hs.structure->create_child("NieceWalls");
  build_wall(hs, walls, "South", {r.x0, 0, r.z0}, {r.x1, 0, r.z0}, {}, p.outer_wall);
  build_wall(hs, walls, "East", {r.x1, 0, r.z0}, {r.x1, 0, r.z1}, {}, p.plaster);
  build_window(hs, walls, {4.0f, 0, r.z0}, true, 1.4f);

  engine::Object& room = room_group(hs, "nieceRoom", r.centre());
  add_spot(hs, room, "NieceDoor", kNieceDoor, 90);

  engine::Object& bed = place(room, "NieceBed", {5.4f, 0, -5.7f}, -90);  // head on the east wall
  name_spot(hs, bed);
  look(bed, engine::Shape::Box, {1.0f, 0.35f, 2.0f}, p.wood_light, {0, 0.175f, 0});
  look(bed, engine::Shape::Box, {0.96f, 0.14f, 1.3f}, p.blanket_pink, {0, 0.42f, 0.3f});
  look(bed, engine::Shape::Box, {0.7f, 0.14f, 0.4f}, p.pillow, {0, 0.42f, -0.7f});
  look(bed, engine::Shape::Box, {1.0f, 0.8f, 0.08f}, p.wood, {0, 0.4f, -0.98f});
  make_solid(bed, {1.0f, 0.6f, 2.0f});

  engine::Object& desk =
      solid_box(room, "Desk", {2.4f, 0, r.z0 + 0.4f}, {1.2f, 0.75f, 0.6f}, p.wood_light);
  look(desk, engine::Shape::Box, {0.5f, 0.35f, 0.05f}, p.dark, {0, 0.95f, -0.1f});
  solid_box(room, "Wardrobe", {r.x1 - 0.35f, 0, -1.0f}, {0.6f, 1.9f, 1.4f}, p.wood);
  engine::Object& rug = place(room, "Rug", r.centre());
  look(rug, engine::Shape::Cylinder, {2.2f, 0.02f, 0}, p.rug_pink, {0, 0.03f, 0});
  engine::Object& bear = place(room, "Teddy", {2.2f, 0, -0.6f});
  look(bear, engine::Shape::Sphere, glm::vec3(0.4f), p.wood_light, {0, 0.2f, 0});
  look(bear, engine::Shape::Sphere, glm::vec3(0.28f), p.wood_light, {0, 0.5f, 0});
}

}  // namespace content::house
