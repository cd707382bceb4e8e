#pragma once
// The three characters of the shop, each built from primitives with colours of its own.

#include "content/house/palette.h"

namespace engine {
class Object;
}

namespace content::house {

// Field names of the character choice, which name the character objects too.
inline constexpr const char* kCharacterNames[3] = {"FirstChoice", "SecondChoice", "ThirdChoice"};

struct CharacterLook {
  MaterialRef shirt, trousers, skin, hair, shoes, accent, eyes;
};

// Fresh materials for character `index` (0, 1 or 2; anything else gives the first).
CharacterLook character_look(int index);

// Character `index`'s body on `character` (the same index rule): its child "Model" with the
// procedural rig, which follows the animator on `character` or an ancestor and stands still,
// breathing, without one. The house and the shop both build their characters with it.
engine::Object& build_character_model(engine::Object& character, int index);
// The same body in the looks `c`, with the hair of character `hair_of` (the same index rule):
// for someone who is none of the three (level 16's friend).
engine::Object& build_character_model(engine::Object& character, const CharacterLook& c,
                                      int hair_of);

}  // namespace content::house
