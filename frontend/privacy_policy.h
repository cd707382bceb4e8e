#pragma once
// The privacy-policy gate of the main menu scene, on the privacy panel. Once the player has
// accepted the policy ("PrivacyPolicy" = 1) the gate opens by itself whenever the scene starts;
// until then the panel stays up and the only ways on are accepting or leaving the game.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class PrivacyPolicy : public engine::Component {
 public:
  // Carries the start-up bar (loadinBarMainMenu), which starts disabled: only the gate enables it.
  engine::Ref<engine::Object> loadingobj;
  // The loading canvas.
  engine::Ref<engine::Object> LoadingCanvas;

  // Stores "PrivacyPolicy" = 1, then opens the gate.
  void AcceptPolicy();
  // Quits the application.
  void Exit();

 protected:
  // Opens the gate at once if the policy was accepted before.
  void on_created() override;

 private:
  // Enables the bar on loadingobj, shows the loading canvas, hides this panel.
  void pass_gate();
};
