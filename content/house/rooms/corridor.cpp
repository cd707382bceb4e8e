// The corridor from the front door to the back of the house: every room but the laundry opens
// off it. The fire extinguisher hangs on its east wall.

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"

namespace content::house {

void build_corridor(HouseScene& hs) {
  const Palette& p = hs.paint;
  const Rect& r = kCorridor;
  build_floor(hs, "CorridorFloor", r.x0, r.z0, r.x1, r.z1, p.floor_corridor);
  engine::Object& walls = hs.structure->create_child("CorridorWalls");
  build_wall(hs, walls, "West", {r.x0, 0, r.z0}, {r.x0, 0, r.z1}, {kLoungeDoor.z, kChildrenDoor.z},
             p.plaster);
  build_wall(hs, walls, "East", {r.x1, 0, r.z0}, {r.x1, 0, r.z1}, {kNieceDoor.z, kKitchenDoor.z},
             p.plaster);
  build_wall(hs, walls, "North", {r.x0, 0, r.z1}, {r.x1, 0, r.z1}, {}, p.outer_wall);
  build_wall(hs, walls, "South", {r.x0, 0, r.z0}, {r.x1, 0, r.z0}, {kFrontDoor.x}, p.outer_wall);
  build_window(hs, walls, {0, 0, r.z1}, true, 1.6f);

  engine::Object& room = room_group(hs, "corridor", r.centre());
  engine::Object& runner = place(room, "Runner", {0, 0, 0});
  look(runner, engine::Shape::Box, {1.2f, 0.02f, 12.0f}, p.rug_blue, {0, 0.03f, 0});

  // On the east wall between the niece's and the kitchen doors: the bracket the fire level's
  // extinguisher hangs on.
  engine::Object& ex = add_spot(hs, room, "Extinguisher", {r.x1 - 0.22f, 0, 0.0f}, -90);
  look(ex, engine::Shape::Box, {0.22f, 0.06f, 0.12f}, p.dark, {0, 0.6f, -0.05f});
  look(ex, engine::Shape::Box, {0.05f, 0.5f, 0.04f}, p.dark, {0, 0.85f, -0.1f});

  engine::Object& console =
      solid_box(room, "Console", {r.x0 + 0.25f, 0, 0.0f}, {0.4f, 0.8f, 1.2f}, p.wood_light);
  look(console, engine::Shape::Cylinder, {0.25f, 0.3f, 0}, p.plant_pot, {0, 0.95f, 0});
  look(console, engine::Shape::Sphere, glm::vec3(0.45f), p.leaves, {0, 1.25f, 0});

  engine::Object& coats = place(room, "CoatStand", {r.x0 + 0.35f, 0, -5.0f});
  look(coats, engine::Shape::Cylinder, {0.08f, 1.8f, 0}, p.wood_dark, {0, 0.9f, 0});
  look(coats, engine::Shape::Capsule, {0.3f, 0.8f, 0}, p.blanket_green, {0.1f, 1.3f, 0});
  make_solid(coats, {0.35f, 1.8f, 0.35f});
}

}  // namespace content::house
