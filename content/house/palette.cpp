/*
 * Creates the shared materials that the room builders paint with. Palette::make fills one slot
 * after another through make_material, and the builders read the result as `hs.paint` and hand its
 * entries to the shapes they add. Entries are shared pointers, so everything painted from one slot
 * uses the same material, and a change to it shows on all of them. A slot declared in the header
 * but not filled here would stay null, so a new material needs a line in both places.
 */
#include "content/house/palette.h"

namespace content::house {

// Allocates a new material on each call and looks nothing up by name: two calls with the same name
// give two independent materials. Callers that want to share one must pass the returned pointer
// around.
MaterialRef make_material(const char* name, engine::Color color, float emission) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = color;
  m->emission = emission;
  return m;
}

// Starts from null pointers and assigns every slot. Calling it again yields a separate set, while
// copying a Palette copies only the pointers, so both copies still refer to the same materials.
Palette Palette::make() {
  Palette p;
  // Colours are red, green, blue and alpha from 0 to 1; alpha is 1 throughout this palette.
  p.grass = make_material("grass", {0.53f, 0.74f, 0.35f, 1});
  p.grass_stripe = make_material("grass_stripe", {0.46f, 0.68f, 0.31f, 1});
  p.pitch_line = make_material("pitch_line", {0.97f, 0.96f, 0.91f, 1});
  p.path = make_material("path", {0.89f, 0.79f, 0.62f, 1});
  p.soil = make_material("soil", {0.52f, 0.37f, 0.26f, 1});
  p.bark = make_material("bark", {0.50f, 0.33f, 0.21f, 1});
  p.leaves = make_material("leaves", {0.42f, 0.67f, 0.29f, 1});
  p.leaves_dark = make_material("leaves_dark", {0.31f, 0.55f, 0.28f, 1});
  p.hedge = make_material("hedge", {0.35f, 0.58f, 0.27f, 1});
  p.snow = make_material("snow", {0.96f, 0.97f, 1.0f, 1});
  p.fence = make_material("fence", {0.95f, 0.90f, 0.80f, 1});
  p.flower_pink = make_material("flower_pink", {0.96f, 0.52f, 0.63f, 1});
  p.flower_yellow = make_material("flower_yellow", {0.99f, 0.83f, 0.30f, 1});
  p.flower_purple = make_material("flower_purple", {0.68f, 0.52f, 0.88f, 1});
  p.stone = make_material("stone", {0.74f, 0.71f, 0.66f, 1});

  // In the lounge and the niece's room, plaster covers one wall each and outer_wall the others, so
  // changing either tint affects both rooms.
  p.plaster = make_material("plaster", {0.98f, 0.92f, 0.81f, 1});
  p.outer_wall = make_material("outer_wall", {0.94f, 0.78f, 0.60f, 1});
  p.wall_cap = make_material("wall_cap", {0.56f, 0.36f, 0.24f, 1});
  // One of two materials with an emission of its own, the other being the hob; the rest take the
  // default of 0 from the header.
  p.window = make_material("window", {0.64f, 0.83f, 0.95f, 1}, 0.25f);
  p.door_frame = make_material("door_frame", {0.60f, 0.38f, 0.24f, 1});
  p.porch = make_material("porch", {0.70f, 0.50f, 0.33f, 1});
  p.step = make_material("step", {0.80f, 0.74f, 0.66f, 1});

  p.floor_lounge = make_material("floor_lounge", {0.80f, 0.60f, 0.40f, 1});
  p.floor_kitchen = make_material("floor_kitchen", {0.95f, 0.86f, 0.68f, 1});
  p.floor_corridor = make_material("floor_corridor", {0.68f, 0.49f, 0.35f, 1});
  p.floor_laundry = make_material("floor_laundry", {0.74f, 0.82f, 0.84f, 1});
  p.floor_children = make_material("floor_children", {0.66f, 0.82f, 0.64f, 1});
  p.floor_niece = make_material("floor_niece", {0.95f, 0.74f, 0.76f, 1});

  p.wood = make_material("wood", {0.62f, 0.41f, 0.26f, 1});
  // Also colours the niece's teddy, so a change meant for the furniture changes the toy too.
  p.wood_light = make_material("wood_light", {0.82f, 0.64f, 0.44f, 1});
  p.wood_dark = make_material("wood_dark", {0.44f, 0.29f, 0.19f, 1});
  p.sofa = make_material("sofa", {0.85f, 0.44f, 0.32f, 1});
  // Doubles as the shade of the lounge lamp.
  p.cushion = make_material("cushion", {0.99f, 0.80f, 0.45f, 1});
  p.rug = make_material("rug", {0.92f, 0.72f, 0.40f, 1});
  p.rug_blue = make_material("rug_blue", {0.52f, 0.68f, 0.86f, 1});
  p.rug_pink = make_material("rug_pink", {0.98f, 0.86f, 0.88f, 1});
  p.appliance = make_material("appliance", {0.95f, 0.94f, 0.90f, 1});
  p.metal = make_material("metal", {0.72f, 0.73f, 0.74f, 1});
  // Used for the television and for the screen on the niece's desk.
  p.dark = make_material("dark", {0.24f, 0.21f, 0.21f, 1});
  p.hob = make_material("hob", {0.82f, 0.30f, 0.18f, 1}, 0.3f);
  p.red = make_material("red", {0.86f, 0.22f, 0.18f, 1});
  p.blanket_blue = make_material("blanket_blue", {0.42f, 0.60f, 0.86f, 1});
  p.blanket_pink = make_material("blanket_pink", {0.93f, 0.50f, 0.64f, 1});
  p.blanket_green = make_material("blanket_green", {0.45f, 0.72f, 0.52f, 1});
  p.pillow = make_material("pillow", {0.98f, 0.97f, 0.94f, 1});
  // The lounge shelf cycles through these four in this order, by way of its own list; a fifth
  // colour would have to be added there and to its modulo as well.
  p.book_red = make_material("book_red", {0.80f, 0.26f, 0.22f, 1});
  p.book_blue = make_material("book_blue", {0.26f, 0.44f, 0.74f, 1});
  p.book_green = make_material("book_green", {0.30f, 0.62f, 0.38f, 1});
  p.book_yellow = make_material("book_yellow", {0.96f, 0.76f, 0.26f, 1});
  p.plant_pot = make_material("plant_pot", {0.80f, 0.45f, 0.30f, 1});
  p.toy_yellow = make_material("toy_yellow", {0.99f, 0.84f, 0.24f, 1});
  p.toy_blue = make_material("toy_blue", {0.30f, 0.56f, 0.92f, 1});
  p.basket = make_material("basket", {0.84f, 0.68f, 0.44f, 1});
  p.tablecloth = make_material("tablecloth", {0.93f, 0.38f, 0.36f, 1});
  p.kennel_roof = make_material("kennel_roof", {0.74f, 0.32f, 0.24f, 1});
  p.net = make_material("net", {0.92f, 0.92f, 0.90f, 1});
  return p;
}

}  // namespace content::house
