#pragma once
// Turns the character chosen in the shop (gameplay.count) into the house scene's state: the
// chosen character and its on-screen controls switched on, the follow camera pointed at it, and
// the choice published for the level catalogue and the quest utility. Sits on the house scene's
// game-manager object. It only picks; it never tests or changes what the player owns.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "story/character_choice.h"

class inAppPurchaseController : public engine::Component, public CharacterChoice {
 public:
  // The three character objects, for indices 0, 1 and 2.
  engine::Ref<engine::Object> FirstChoice;
  engine::Ref<engine::Object> SecondChoice;
  engine::Ref<engine::Object> ThirdChoice;
  // The player camera; carries the VehicleCamera whose target is set to the choice.
  engine::Ref<engine::Object> PlayerCam;
  // Each character's set of on-screen controls, for indices 0, 1 and 2.
  engine::Ref<engine::Object> buttonsForFC;
  engine::Ref<engine::Object> buttonsForSC;
  engine::Ref<engine::Object> buttonsForTC;
  // The chosen character: empty until this behaviour has been created, and for an index outside
  // the characters (progress/characters.h). Set once per visit of the house scene.
  engine::Ref<engine::Object> CurrentChoice;
  // The characters after the third and their controls, for indices 3 on, where the character
  // table has any.
  std::vector<engine::Ref<engine::Object>> OtherChoices;
  std::vector<engine::Ref<engine::Object>> buttonsForOthers;

  // Fills the fields of character `index` (FirstChoice and buttonsForFC for 0, ...; past the
  // third, OtherChoices and buttonsForOthers), as the scene builder does from the table.
  void set_choice(int index, engine::Object* character, engine::Object* controls);

  // CurrentChoice. Ready before any behaviour of the house scene starts.
  engine::Object* getCurrentChoice() const override { return CurrentChoice.get(); }

 protected:
  // Picks by gameplay.count, before any behaviour of the scene starts: activates the chosen
  // character, records it, deactivates the others, points the camera at it, activates its
  // controls. An index outside the characters switches on the first character and its controls
  // but records nothing and leaves the camera alone. Missing references are skipped.
  void on_created() override;

 private:
  // The character fields, or the control-set fields, in index order.
  std::vector<engine::Ref<engine::Object>*> characters();
  std::vector<engine::Ref<engine::Object>*> control_sets();
};
