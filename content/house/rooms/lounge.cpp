// The lounge: sofa and coffee table round a rug, the television, and the book shelf on the west
// wall where the first quest's book waits. Every character starts here.

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"

namespace content::house {

namespace {

void book_shelf(HouseScene& hs, engine::Object& room) {
  const Palette& p = hs.paint;
  // Against the west wall, facing into the room.
  engine::Object& shelf = place(room, "BookShelf", {kLounge.x0 + 0.32f, 0, -3.6f}, 90);
  name_spot(hs, shelf);
  look(shelf, engine::Shape::Box, {1.8f, 2.0f, 0.44f}, p.wood, {0, 1.0f, 0});
  const MaterialRef* books[4] = {&p.book_red, &p.book_blue, &p.book_green, &p.book_yellow};
  for (int row = 0; row < 4; ++row) {
    const float y = 0.12f + 0.47f * static_cast<float>(row);
    look(shelf, engine::Shape::Box, {1.7f, 0.04f, 0.46f}, p.wood_dark, {0, y, 0.02f});
    for (int b = 0; b < 7; ++b) {
      const float h = 0.26f + 0.05f * static_cast<float>((b * 3 + row) % 3);
      look(shelf, engine::Shape::Box, {0.16f, h, 0.30f}, *books[(b + row) % 4],
           {-0.66f + 0.22f * static_cast<float>(b), y + 0.02f + h * 0.5f, 0.1f});
    }
  }
  make_solid(shelf, {1.8f, 2.0f, 0.44f});
}

engine::Object& sofa(HouseScene& hs, engine::Object& room, glm::vec3 at, float yaw, float length) {
  const Palette& p = hs.paint;
  engine::Object& s = place(room, "Sofa", at, yaw);
  look(s, engine::Shape::Box, {length, 0.42f, 0.9f}, p.sofa, {0, 0.21f, 0});
  look(s, engine::Shape::Box, {length, 0.55f, 0.24f}, p.sofa, {0, 0.7f, -0.33f});
  for (float side : {-1.0f, 1.0f})
    look(s, engine::Shape::Box, {0.22f, 0.62f, 0.9f}, p.sofa,
         {side * (length * 0.5f - 0.11f), 0.31f, 0});
  for (float x : {-0.45f, 0.45f})
    look(s, engine::Shape::Box, {0.7f, 0.14f, 0.6f}, p.cushion, {x * length * 0.5f, 0.49f, 0.05f});
  make_solid(s, {length, 0.9f, 0.9f});
  return s;
}

}  // namespace

void build_lounge(HouseScene& hs) {
  const Palette& p = hs.paint;
  const Rect& r = kLounge;
  build_floor(hs, "LoungeFloor", r.x0, r.z0, r.x1, r.z1, p.floor_lounge);
  engine::Object& walls = hs.structure->create_child("LoungeWalls");
  build_wall(hs, walls, "West", {r.x0, 0, r.z0}, {r.x0, 0, r.z1}, {}, p.outer_wall);
  build_wall(hs, walls, "South", {r.x0, 0, r.z0}, {r.x1, 0, r.z0}, {}, p.outer_wall);
  build_wall(hs, walls, "North", {r.x0, 0, r.z1}, {r.x1, 0, r.z1}, {}, p.plaster);
  build_window(hs, walls, {-8.5f, 0, r.z0}, true, 2.0f);
  build_window(hs, walls, {-4.0f, 0, r.z0}, true);
  build_window(hs, walls, {r.x0, 0, -5.8f}, false);

  engine::Object& room = room_group(hs, "lounge", r.centre());
  add_spot(hs, room, "StartPoint", kStartPoint, kStartHeading);

  engine::Object& rug = place(room, "Rug", {-6.6f, 0, -3.9f});
  look(rug, engine::Shape::Box, {3.6f, 0.02f, 2.6f}, p.rug, {0, 0.03f, 0});

  sofa(hs, room, {-6.6f, 0, -6.3f}, 0, 2.6f);
  sofa(hs, room, {-9.9f, 0, -5.9f}, 60, 1.1f).set_name("Armchair");
  engine::Object& table =
      solid_box(room, "CoffeeTable", {-6.6f, 0, -5.0f}, {1.3f, 0.42f, 0.6f}, p.wood_light);
  look(table, engine::Shape::Cylinder, {0.22f, 0.12f, 0}, p.plant_pot, {0.3f, 0.48f, 0});

  engine::Object& tv =
      solid_box(room, "TvStand", {-6.6f, 0, r.z1 - 0.35f}, {1.8f, 0.5f, 0.45f}, p.wood_dark);
  look(tv, engine::Shape::Box, {1.4f, 0.8f, 0.08f}, p.dark, {0, 0.95f, 0.05f});

  engine::Object& plant =
      solid_box(room, "Plant", {r.x0 + 0.5f, 0, r.z1 - 0.5f}, {0.5f, 0.5f, 0.5f}, p.plant_pot);
  look(plant, engine::Shape::Sphere, glm::vec3(0.9f), p.leaves, {0, 0.9f, 0});
  engine::Object& lamp = place(room, "Lamp", {-3.0f, 0, -6.4f});
  look(lamp, engine::Shape::Cylinder, {0.06f, 1.5f, 0}, p.metal, {0, 0.75f, 0});
  look(lamp, engine::Shape::Cone, {0.5f, 0.35f, 0}, p.cushion, {0, 1.55f, 0});
  make_solid(lamp, {0.3f, 1.7f, 0.3f});

  book_shelf(hs, room);
}

}  // namespace content::house
