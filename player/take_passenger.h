#pragma once
// A passenger waiting to be fetched. Arriving by vehicle (a body tagged "PlayerCar") takes them
// on board behind a quick fade to black and points the way on to the destination, whose
// position it leaves in LevelState.pointer; arriving on foot (the character's layer 10) only
// gets the message that a vehicle is needed.
//
// The point hides itself once the passenger is on board, and its fadeOut routine ends with it:
// the black image still fades out (the image runs its own fade) but nothing hides BlackPanel
// afterwards, so the panel must not catch taps.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"

class TakePassenger : public engine::Component {
 public:
  // The pick-up point's marker effect.
  engine::Ref<engine::Object> particles;
  // The passenger waiting at the point.
  engine::Ref<engine::Object> helpingMale;
  // The destination marker, shown once the passenger is on board.
  engine::Ref<engine::Object> endPosition;
  // The message panel and its line.
  engine::Ref<engine::Object> startCanvas;
  engine::Ref<engine::Text> startText;
  // The full-screen black overlay and its image.
  engine::Ref<engine::Object> BlackPanel;
  engine::Ref<engine::Image> blackScreen;
  // The passenger as shown once on board; may be left empty.
  engine::Ref<engine::Object> male;

 protected:
  void on_trigger_enter(engine::Collider& other) override;

 private:
  // Fades the black image out over 2 s of scaled time, then hides BlackPanel.
  engine::Routine fadeOut();
};
