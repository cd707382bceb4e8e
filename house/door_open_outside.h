#pragma once
// The outside volume of a door to the outside (the door root's child "Outside"). The player
// walking in opens the door ("openDoor"), switches the room inside on and arms its countdown;
// the inside volume is off and this volume deaf until the door has shut. 2 s later the player is
// nudged once towards the inside volume; 3 s after that the door shuts. Nothing is switched off.

#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

class DoorOpenOutside : public engine::Component {
 public:
  // The group of the room inside, switched on when the door opens.
  engine::Ref<engine::Object> RoomItems;
  // Resolved when the scene starts: the door's controller, the first box collider here or above
  // (this volume's own), and the door's inside volume.
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::BoxCollider> boxcollider;
  engine::Ref<engine::Object> insideObject;

 protected:
  void on_start() override;
  // Any body: "Parent = " and the door root's name. The player: the door opens (see above).
  void on_trigger_enter(engine::Collider& other) override;

 private:
  engine::Routine shutDoor(engine::Ref<engine::Object> player);
};
