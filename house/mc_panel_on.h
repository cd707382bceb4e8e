#pragma once
// The last step of a panel's reveal: 1.9 s of game time after the panel is first shown, one part
// of it goes (`StarsOff`) and another comes (`MC_On`), the game stands still and the rectangle
// advertisement shows.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class Mc_Panel_On : public engine::Component {
 public:
  engine::Ref<engine::Object> MC_On;
  engine::Ref<engine::Object> StarsOff;

  // Deactivates StarsOff, activates MC_On, sets the time scale to 0 and asks the ad manager for
  // the rectangle advertisement. Called by name, "delay_to_MC_On".
  void delay_to_MC_On();

 protected:
  void on_created() override;
  // Once, when the panel first starts: delay_to_MC_On after 1.9 s of scaled time.
  void on_start() override;
};
