// The kitchen: counter and oven along the east wall, the pan shelf and the fridge on the north
// wall beside the back door to the lawn, the table by the corridor, and the spot for the pet's
// bowl. The laundry opens off its south wall.

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"

namespace content::house {

namespace {

void counter_run(HouseScene& hs, engine::Object& room) {
  const Palette& p = hs.paint;
  const float x = kKitchen.x1 - 0.33f;  // against the east wall, facing west
  engine::Object& counter = place(room, "Counter", {x, 0, 5.3f}, -90);
  name_spot(hs, counter);
  look(counter, engine::Shape::Box, {2.4f, 0.86f, 0.62f}, p.wood_light, {0, 0.43f, 0});
  look(counter, engine::Shape::Box, {2.44f, 0.05f, 0.66f}, p.stone, {0, 0.885f, 0});
  look(counter, engine::Shape::Box, {0.5f, 0.04f, 0.4f}, p.metal, {0.5f, 0.92f, 0});
  make_solid(counter, {2.4f, 0.92f, 0.62f});

  engine::Object& oven = place(room, "Oven", {x, 0, 3.5f}, -90);
  name_spot(hs, oven);
  look(oven, engine::Shape::Box, {0.8f, 0.9f, 0.62f}, p.appliance, {0, 0.45f, 0});
  look(oven, engine::Shape::Box, {0.6f, 0.42f, 0.04f}, p.dark, {0, 0.4f, 0.31f});
  look(oven, engine::Shape::Box, {0.5f, 0.04f, 0.04f}, p.metal, {0, 0.68f, 0.34f});
  for (float bx : {-0.2f, 0.2f})
    for (float bz : {-0.14f, 0.14f})
      look(oven, engine::Shape::Cylinder, {0.2f, 0.02f, 0}, p.hob, {bx, 0.91f, bz});
  make_solid(oven, {0.8f, 0.92f, 0.62f});

  engine::Object& more = place(room, "CounterSouth", {x, 0, 1.7f}, -90);
  look(more, engine::Shape::Box, {2.0f, 0.86f, 0.62f}, p.wood_light, {0, 0.43f, 0});
  look(more, engine::Shape::Box, {2.04f, 0.05f, 0.66f}, p.stone, {0, 0.885f, 0});
  make_solid(more, {2.0f, 0.92f, 0.62f});
}

void pan_shelf(HouseScene& hs, engine::Object& room) {
  const Palette& p = hs.paint;
  engine::Object& shelf = place(room, "Shelf", {3.6f, 0, kKitchen.z1 - 0.25f}, 180);
  name_spot(hs, shelf);
  look(shelf, engine::Shape::Box, {1.6f, 1.7f, 0.36f}, p.wood, {0, 0.85f, 0});
  for (int row = 0; row < 3; ++row) {
    const float y = 0.45f + 0.5f * static_cast<float>(row);
    look(shelf, engine::Shape::Box, {1.5f, 0.04f, 0.38f}, p.wood_dark, {0, y, 0.02f});
    look(shelf, engine::Shape::Cylinder, {0.3f, 0.12f, 0}, p.metal, {-0.4f, y + 0.08f, 0.05f});
    look(shelf, engine::Shape::Cylinder, {0.22f, 0.2f, 0}, p.plant_pot, {0.35f, y + 0.12f, 0.05f});
  }
  make_solid(shelf, {1.6f, 1.7f, 0.36f});
}

}  // namespace

void build_kitchen(HouseScene& hs) {
  const Palette& p = hs.paint;
  const Rect& r = kKitchen;
  build_floor(hs, "KitchenFloor", r.x0, r.z0, r.x1, r.z1, p.floor_kitchen);
  engine::Object& walls = hs.structure->create_child("KitchenWalls");
  build_wall(hs, walls, "East", {r.x1, 0, r.z0}, {r.x1, 0, r.z1}, {}, p.outer_wall);
  build_wall(hs, walls, "North", {r.x0, 0, r.z1}, {r.x1, 0, r.z1}, {kBackDoor.x}, p.outer_wall);
  build_wall(hs, walls, "South", {r.x0, 0, r.z0}, {r.x1, 0, r.z0}, {kLaundryDoor.x}, p.plaster);
  build_window(hs, walls, {r.x1, 0, 4.4f}, false, 1.0f);
  build_window(hs, walls, {8.4f, 0, r.z1}, true, 1.0f);

  engine::Object& room = room_group(hs, "kitchen", r.centre());
  add_spot(hs, room, "BackDoor", kBackDoor, 0);
  add_spot(hs, room, "LaundryDoor", kLaundryDoor, 180);
  add_spot(hs, room, "KitchenDoor", kKitchenDoor, 90);
  add_spot(hs, room, "Bowl", {2.4f, 0, 0.7f});

  counter_run(hs, room);
  pan_shelf(hs, room);

  engine::Object& fridge =
      solid_box(room, "Fridge", {10.4f, 0, r.z1 - 0.45f}, {0.8f, 1.9f, 0.7f}, p.appliance, 180);
  look(fridge, engine::Shape::Box, {0.04f, 0.5f, 0.04f}, p.metal, {-0.3f, 1.2f, 0.37f});

  engine::Object& table =
      solid_box(room, "KitchenTable", {4.3f, 0, 1.5f}, {1.4f, 0.76f, 0.9f}, p.wood_light);
  look(table, engine::Shape::Box, {0.5f, 0.05f, 0.35f}, p.tablecloth, {0, 0.785f, 0});
  for (float side : {-1.0f, 1.0f}) {
    engine::Object& chair =
        solid_box(room, "Chair", {4.3f, 0, 1.5f + side * 0.75f}, {0.45f, 0.46f, 0.45f}, p.wood);
    look(chair, engine::Shape::Box, {0.45f, 0.5f, 0.06f}, p.wood, {0, 0.71f, side * 0.2f});
  }
  engine::Object& mat = place(room, "Mat", {kBackDoor.x, 0, r.z1 - 0.6f});
  look(mat, engine::Shape::Box, {1.2f, 0.02f, 0.7f}, p.rug, {0, 0.03f, 0});
}

}  // namespace content::house
