#pragma once
// The game's sound switch, stored as "Sound" (1 on, the default; 0 off). Off silences the
// mixer as a whole; what the game plays is still played (and recorded), only not heard. It sits
// on an object that stays active in its scene (the menu's and the house's UI roots), so the
// stored choice is applied as soon as the scene starts, whichever scene the game starts in.

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {
class World;
}

class SoundToggle : public engine::Component {
 public:
  // Shows the state: "Sound on" or "Sound off".
  engine::Ref<engine::Text> label;
  // Shows the state as a picture: "sound_on" or "sound_off".
  engine::Ref<engine::Image> icon;

  // Flips "Sound" and applies it.
  void ToggleSound();

  // Whether "Sound" says on (anything but 0).
  static bool sound_on(engine::World& world);
  // Sets the mixer's master volume from "Sound".
  static void apply(engine::World& world);

 protected:
  void on_created() override;

 private:
  void show();
};
