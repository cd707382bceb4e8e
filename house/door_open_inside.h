#pragma once
// The inside volume of a door to the outside (the door root's child 0). The player walking in
// opens the door ("inside") and the outside volume goes off; 5 s later the door shuts and the
// room inside, which the player has left, goes off. This volume stays live meanwhile, so each
// entry in those 5 s shuts the door again 5 s after itself.

#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

class DoorOpenInside : public engine::Component {
 public:
  // The group of the room inside, switched off when the door shuts (unless the player stands in
  // it, see RoomArea).
  engine::Ref<engine::Object> RoomItems;
  // Resolved when the scene starts: the door's controller, the first box collider here or above,
  // and the door's outside volume.
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::BoxCollider> boxcollider;
  engine::Ref<engine::Object> outsideObject;

 protected:
  void on_start() override;
  void on_trigger_enter(engine::Collider& other) override;

 private:
  engine::Routine shutDoor(engine::Ref<engine::Object> player);
};
