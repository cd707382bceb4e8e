#pragma once
// The house's materials: a warm, flat-shaded palette. Made afresh for every build of the scene,
// so whatever a visit does to a material stays in that visit.

#include <memory>

#include "engine/render.h"

namespace content::house {

using MaterialRef = std::shared_ptr<engine::Material>;

struct Palette {
  // Outdoors.
  MaterialRef grass, grass_stripe, pitch_line, path, soil, bark, leaves, leaves_dark, hedge, snow,
      fence, flower_pink, flower_yellow, flower_purple, stone;
  // The house's shell.
  MaterialRef plaster, outer_wall, wall_cap, window, door_frame, porch, step;
  // Floors, one colour a room.
  MaterialRef floor_lounge, floor_kitchen, floor_corridor, floor_laundry, floor_children,
      floor_niece;
  // Furniture and things.
  MaterialRef wood, wood_light, wood_dark, sofa, cushion, rug, rug_blue, rug_pink, appliance, metal,
      dark, hob, red, blanket_blue, blanket_pink, blanket_green, pillow, book_red, book_blue,
      book_green, book_yellow, plant_pot, toy_yellow, toy_blue, basket, tablecloth, kennel_roof,
      net;

  static Palette make();
};

MaterialRef make_material(const char* name, engine::Color color, float emission = 0);

}  // namespace content::house
