#pragma once
// The inside volume of a door between two rooms (the door root's child 0). The player walking in
// opens the door ("inside"), the outside volume goes off, dCheck off, innerDCheck on and the room
// ahead on; 5 s later the door shuts and the room behind goes off (unless the player stands in
// it, see RoomArea). This volume stays live meanwhile, so each entry in those 5 s shuts the door
// again 5 s after itself.

#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

class InnerDoorOpenInside : public engine::Component {
 public:
  // The room the player leaves through this volume, and the one it enters.
  engine::Ref<engine::Object> previousRoomItems;
  engine::Ref<engine::Object> nextRoomItems;
  // Switched off, and on, by this volume.
  engine::Ref<engine::Object> dCheck;
  engine::Ref<engine::Object> innerDCheck;
  // Resolved when the scene starts, as for DoorOpenInside.
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::BoxCollider> boxcollider;
  engine::Ref<engine::Object> outsideObject;

 protected:
  void on_start() override;
  void on_trigger_enter(engine::Collider& other) override;

 private:
  engine::Routine shutDoor(engine::Ref<engine::Object> player);
};
