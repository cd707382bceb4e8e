#pragma once
// What the level catalogue asks of the character choice, which lives with the player above the
// story: the character chosen for this visit of the house scene. The player's choice behaviour
// implements it; the catalogue finds it as a component of the game manager's object
// (get_component<CharacterChoice>() works, since the implementation is a component too).

namespace engine {
class Object;
}

class CharacterChoice {
 public:
  virtual ~CharacterChoice() = default;
  // The chosen character, or null when there is none. Ready before any behaviour of the house
  // scene starts.
  virtual engine::Object* getCurrentChoice() const = 0;
};
