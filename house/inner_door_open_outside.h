#pragma once
// The outside volume of a door between two rooms (the door root's child "Outside"). The player
// walking in opens the door ("openDoor"), switches dCheck on and innerDCheck off, switches the
// room ahead on and arms its countdown; the inside volume is off and this volume deaf until the
// door has shut. 2 s later the player is nudged once towards the inside volume; 3 s after that
// the door shuts and the room behind goes off (unless the player stands in it, see RoomArea).
// The door's two volumes name the rooms mirror-wise: each one's "next" is the far side.

#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

class InnerDoorOpenOutside : public engine::Component {
 public:
  // The room the player leaves through this volume, and the one it enters.
  engine::Ref<engine::Object> previousRoomItems;
  engine::Ref<engine::Object> nextRoomItems;
  // Switched on, and off, by this volume.
  engine::Ref<engine::Object> dCheck;
  engine::Ref<engine::Object> innerDCheck;
  // Resolved when the scene starts, as for DoorOpenOutside.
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
