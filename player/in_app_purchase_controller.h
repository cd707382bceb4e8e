#pragma once
// Turns the character chosen in the shop (gameplay.count) into the house scene's state: the
// chosen character and its on-screen controls switched on, the follow camera pointed at it, and
// the choice published for the level catalogue and the quest utility. Sits on the house scene's
// game-manager object. It only picks; it never tests or changes what the player owns.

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
  // 0..2. Set once per visit of the house scene.
  engine::Ref<engine::Object> CurrentChoice;

  // CurrentChoice. Ready before any behaviour of the house scene starts.
  engine::Object* getCurrentChoice() const override { return CurrentChoice.get(); }

 protected:
  // Picks by gameplay.count, before any behaviour of the scene starts: activates the chosen
  // character, records it, deactivates the other two, points the camera at it, activates its
  // controls. An index outside 0..2 switches on the first character and its controls but
  // records nothing and leaves the camera alone. Missing references are skipped.
  void on_created() override;
};
