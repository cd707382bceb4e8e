#pragma once
// The crossing between the kitchen and the lawn, one volume on each side of the back door: the
// volume named "EnterLawn" leads out, "EnterHouse" back in; a volume with another name does
// nothing. The player walking in is carried to the point the volume's first child marks behind
// a black screen, and the two areas' groups are swapped. The screen starts to fade 1 s later,
// over 2 s of real time, so a stopped clock does not hold a fade that has begun; it goes away
// 2 s after the fade began, in game time.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"

class EnterLawn : public engine::Component {
 public:
  // The black overlay over the whole screen.
  engine::Ref<engine::Image> blackScreen;
  // The groups of the kitchen area and of the lawn area.
  engine::Ref<engine::Object> kitchen;
  engine::Ref<engine::Object> lawn;

 protected:
  void on_trigger_enter(engine::Collider& other) override;

 private:
  engine::Routine fadeOut();
};
