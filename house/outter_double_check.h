#pragma once
// A check volume where a room can be left without a door: the player walking in switches the
// room's group back on if it is off, and cancels a switch-off that SwitchOffRoom has asked for.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

class OutterDoubleCheck : public engine::Component {
 public:
  // The group it guards.
  engine::Ref<engine::Object> RoomItems;

  // Starts DisableAllItems: 6 s of scaled time later the group goes off (unless the player
  // stands in the room, see RoomArea). No code calls it; a scene event may, also by its name.
  void SwitchOffRoom();

 protected:
  void on_created() override;
  // The player: a pending DisableAllItems is cancelled, and a group that is not active in the
  // scene is switched on.
  void on_trigger_enter(engine::Collider& other) override;

 private:
  engine::Routine DisableAllItems();
};
