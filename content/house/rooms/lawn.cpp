// The lawn behind the house: a patio at the back door, the table with its cloth, the dog's
// kennel, the big tree the cat climbs, the snowman's place and, at the far end, the garden with
// its swing.

#include <cmath>
#include <string>

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"

namespace content::house {

namespace {

void table(HouseScene& hs, engine::Object& lawn) {
  const Palette& p = hs.paint;
  engine::Object& t = place(lawn, "LawnTable", kLawnTable);
  name_spot(hs, t);
  look(t, engine::Shape::Box, {1.6f, 0.07f, 1.0f}, p.wood_light, {0, 0.76f, 0});
  for (float x : {-0.7f, 0.7f})
    for (float z : {-0.4f, 0.4f})
      look(t, engine::Shape::Box, {0.08f, 0.74f, 0.08f}, p.wood, {x, 0.37f, z});
  make_solid(t, {1.6f, 0.8f, 1.0f});
  for (float x : {-1.3f, 1.3f}) {
    engine::Object& chair = solid_box(lawn, "GardenChair", kLawnTable + glm::vec3(x, 0, 0),
                                      {0.5f, 0.45f, 0.5f}, p.fence);
    look(chair, engine::Shape::Box, {0.06f, 0.5f, 0.5f}, p.fence,
         {x > 0 ? 0.22f : -0.22f, 0.7f, 0});
  }
}

void kennel(HouseScene& hs, engine::Object& lawn) {
  const Palette& p = hs.paint;
  engine::Object& k = solid_box(lawn, "Kennel", kKennel, {1.2f, 0.9f, 1.1f}, p.wood);
  engine::Object& roof = place(k, "Roof", kKennel + glm::vec3(0, 0.95f, 0));
  roof.set_local_euler({0, 0, 45});
  look(roof, engine::Shape::Box, {0.95f, 0.95f, 1.25f}, p.kennel_roof);
  look(k, engine::Shape::Box, {0.5f, 0.55f, 0.04f}, p.dark, {0, 0.3f, 0.55f});
  add_spot(hs, lawn, "Dog", kKennel + glm::vec3(0, 0, 1.3f), 180);
}

void tree(HouseScene& hs, engine::Object& lawn) {
  const Palette& p = hs.paint;
  engine::Object& t = place(lawn, "Tree", kTree);
  name_spot(hs, t);
  look(t, engine::Shape::Cylinder, {0.6f, 3.6f, 0}, p.bark, {0, 1.8f, 0});
  look(t, engine::Shape::Cylinder, {0.25f, 1.4f, 0}, p.bark, {0.5f, 3.3f, 0});
  look(t, engine::Shape::Sphere, glm::vec3(3.6f), p.leaves, {0, 4.6f, 0});
  look(t, engine::Shape::Sphere, glm::vec3(2.4f), p.leaves_dark, {1.4f, 4.0f, 0.6f});
  look(t, engine::Shape::Sphere, glm::vec3(2.2f), p.leaves, {-1.2f, 4.2f, -0.7f});
  make_solid(t, {0.6f, 3.0f, 0.6f});
  add_spot(hs, t, "CatPerch", kTree + glm::vec3(0.5f, 3.9f, 0.2f));
}

void snowman_place(HouseScene& hs, engine::Object& lawn) {
  const Palette& p = hs.paint;
  engine::Object& s = add_spot(hs, lawn, "SnowmanPlace", kSnowmanPlace);
  look(s, engine::Shape::Cylinder, {3.2f, 0.03f, 0}, p.snow, {0, 0.015f, 0});
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * 1.05f;
    look(s, engine::Shape::Sphere, glm::vec3(0.3f + 0.05f * static_cast<float>(i % 3)), p.snow,
         {1.9f * std::cos(a), 0.05f, 1.9f * std::sin(a)});
  }
}

void garden(HouseScene& hs, engine::Object& lawn) {
  const Palette& p = hs.paint;
  const Rect& g = kGarden;
  engine::Object& garden = add_spot(hs, lawn, "Garden", g.centre());
  const MaterialRef* colours[3] = {&p.flower_pink, &p.flower_yellow, &p.flower_purple};
  // Two long beds with a path down the middle.
  engine::Object& walk = place(garden, "GardenPath", g.centre());
  look(walk, engine::Shape::Box, {2.4f, 0.02f, g.depth()}, p.path, {0, 0.01f, 0});
  for (int bed = 0; bed < 2; ++bed) {
    const float x = bed == 0 ? g.x0 + 2.5f : g.x1 - 2.5f;
    engine::Object& b = place(garden, "Bed", {x, 0, g.centre().z});
    look(b, engine::Shape::Box, {3.0f, 0.2f, g.depth() - 2.0f}, p.soil, {0, 0.1f, 0});
    for (int i = 0; i < 9; ++i) {
      const float z = -(g.depth() - 2.0f) * 0.5f + 0.4f + 0.65f * static_cast<float>(i);
      for (float dx : {-0.9f, -0.3f, 0.3f, 0.9f})
        look(b, engine::Shape::Sphere, glm::vec3(0.34f), *colours[(bed + i) % 3], {dx, 0.32f, z});
    }
  }
  engine::Object& hedge = place(garden, "Hedge", {g.centre().x, 0, g.z1 - 0.3f});
  look(hedge, engine::Shape::Box, {g.width(), 1.0f, 0.6f}, p.hedge, {0, 0.5f, 0});
  make_solid(hedge, {g.width(), 1.0f, 0.6f});
  engine::Object& shed =
      solid_box(garden, "Shed", {g.x1 + 0.6f, 0, g.z0 - 1.8f}, {1.6f, 2.0f, 1.8f}, p.wood);
  engine::Object& roof = place(shed, "Roof", shed.position() + glm::vec3(0, 2.0f, 0));
  roof.set_local_euler({0, 0, 45});
  look(roof, engine::Shape::Box, {1.3f, 1.3f, 2.0f}, p.kennel_roof);
}

}  // namespace

void build_lawn(HouseScene& hs) {
  const Palette& p = hs.paint;
  engine::Object& lawn = room_group(hs, "lawn", kLawn.centre());

  engine::Object& patio = place(lawn, "Patio", kBackDoor + glm::vec3(0, 0, 1.6f));
  look(patio, engine::Shape::Box, {3.6f, 0.03f, 3.0f}, p.stone, {0, 0.015f, 0});
  engine::Object& walk = place(lawn, "LawnPath", {4.0f, 0, 10.0f});
  look(walk, engine::Shape::Box, {1.2f, 0.02f, 3.0f}, p.path, {0, 0.01f, 0});
  walk.set_euler_angles({0, -50, 0});

  table(hs, lawn);
  kennel(hs, lawn);
  tree(hs, lawn);
  snowman_place(hs, lawn);
  garden(hs, lawn);
  build_garden_swing(hs, lawn);
}

}  // namespace content::house
