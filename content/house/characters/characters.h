#pragma once
// How the characters of progress/characters.h look, and the house's objects for each: one entry
// per character, in the table's order. Each is built from primitives with colours of its own.

#include <array>

#include "content/house/palette.h"
#include "engine/ui.h"
#include "progress/characters.h"

namespace engine {
class Object;
}

namespace content::house {

enum class Hairdo { Ponytail, Cap, Buns };

// One colour of a character, with its material's name.
struct Swatch {
  const char* name;
  engine::Color color;
};

struct CharacterLooks {
  Swatch shirt, trousers, skin, hair, shoes, accent;
  Hairdo hairdo;
  // Its set of on-screen controls in the house, named after the character choice's field for
  // it ("buttonsForFC"), and the collision camera that follows it ("CollisionCamFC").
  const char* controls;
  const char* camera;
};

inline constexpr std::array kCharacterLooks = {
    CharacterLooks{{"coral_shirt", {0.96f, 0.46f, 0.30f, 1}},
                   {"denim", {0.30f, 0.43f, 0.68f, 1}},
                   {"skin_light", {0.98f, 0.80f, 0.64f, 1}},
                   {"hair_brown", {0.46f, 0.28f, 0.16f, 1}},
                   {"shoes_dark", {0.22f, 0.20f, 0.20f, 1}},
                   {"accent_coral", {0.96f, 0.46f, 0.30f, 1}},
                   Hairdo::Ponytail,
                   "buttonsForFC",
                   "CollisionCamFC"},
    CharacterLooks{{"teal_hoodie", {0.18f, 0.62f, 0.58f, 1}},
                   {"khaki", {0.80f, 0.67f, 0.45f, 1}},
                   {"skin_medium", {0.80f, 0.58f, 0.42f, 1}},
                   {"hair_black", {0.16f, 0.13f, 0.13f, 1}},
                   {"shoes_white", {0.94f, 0.93f, 0.90f, 1}},
                   {"cap_yellow", {0.99f, 0.78f, 0.22f, 1}},
                   Hairdo::Cap,
                   "buttonsForSC",
                   "CollisionCamSC"},
    CharacterLooks{{"purple_top", {0.62f, 0.40f, 0.84f, 1}},
                   {"plum", {0.38f, 0.27f, 0.46f, 1}},
                   {"skin_deep", {0.56f, 0.38f, 0.27f, 1}},
                   {"hair_dark", {0.22f, 0.14f, 0.10f, 1}},
                   {"shoes_red", {0.80f, 0.24f, 0.22f, 1}},
                   {"band_pink", {0.98f, 0.55f, 0.68f, 1}},
                   Hairdo::Buns,
                   "buttonsForTC",
                   "CollisionCamTC"},
#ifdef BW_TABLE_PROBE
    // The table probe's fourth character (progress/characters.h).
    CharacterLooks{{"green_shirt", {0.36f, 0.70f, 0.30f, 1}},
                   {"navy", {0.20f, 0.24f, 0.42f, 1}},
                   {"skin_light", {0.98f, 0.80f, 0.64f, 1}},
                   {"hair_red", {0.72f, 0.30f, 0.16f, 1}},
                   {"shoes_dark", {0.22f, 0.20f, 0.20f, 1}},
                   {"accent_green", {0.36f, 0.70f, 0.30f, 1}},
                   Hairdo::Ponytail,
                   "buttonsForFourth",
                   "CollisionCamFourth"},
#endif
};
static_assert(kCharacterLooks.size() == kCharacters.size(), "one looks entry per character");

// Entry `index`; the first for anything outside the table.
const CharacterLooks& character_looks(int index);

struct CharacterLook {
  MaterialRef shirt, trousers, skin, hair, shoes, accent, eyes;
};

// Fresh materials for character `index` (anything outside the table gives the first).
CharacterLook character_look(int index);

// Character `index`'s body on `character` (the same index rule): its child "Model" with the
// procedural rig, which follows the animator on `character` or an ancestor and stands still,
// breathing, without one. The house and the shop both build their characters with it.
engine::Object& build_character_model(engine::Object& character, int index);
// The same body in the looks `c`, with the hair of character `hair_of` (the same index rule):
// for someone who is none of them (level 16's friend).
engine::Object& build_character_model(engine::Object& character, const CharacterLook& c,
                                      int hair_of);

}  // namespace content::house
