#pragma once
// A pick-up zone: a trigger volume that offers the character an item to take, a place to put
// the carried item down, or a place to spray the extinguisher at. When the player's character
// walks in, the zone tells its PlayerMovement what is there and shows that character's action
// button; when any body walks out, the button goes again.
//
// The zone's first child marks its target: where a carried item goes down, or what the spray
// aims at.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "player/player_movement_listener.h"

class pickItem : public engine::Component {
 public:
  // The item this zone offers (pick-up zones only).
  engine::Ref<engine::Object> item;
  // The action button of each selectable character, by gameplay.count.
  std::vector<engine::Ref<engine::Button>> pickup;
  // Gesture code handed on to the character: 2 "pick", 1 "knock", anything else none.
  int32_t m_Animation = 0;
  // What the zone is; when several are set, the first of pickupItem, placeItem, throwParticles
  // wins. With none set the zone does nothing.
  bool placeItem = false;
  bool pickupItem = false;
  bool throwParticles = false;
  // A pick-up zone also reports its target's position.
  bool requirePosition = false;

  // The debug view: the item a pick-up zone offers, and the target marker the zone uses.
  void debug_targets(std::vector<const engine::Object*>& out) const override;
  std::string debug_label() const override;

  // The PlayerMovement of the last body tagged "Player" that entered; null before, or once it
  // is gone.
  PlayerMovementListener* listener_now() const { return listener.owner ? listener.face : nullptr; }

 protected:
  // A body tagged "Player": hands over what the zone offers and shows the chosen character's
  // button. In level 13 a pick-up zone registers its item but shows no button (the bowl there
  // is carried by the quest volumes). Other bodies change nothing.
  void on_trigger_enter(engine::Collider& other) override;
  // Any body leaving, whatever its tag, hides the chosen character's button; the character keeps
  // what it was told.
  void on_trigger_exit(engine::Collider& other) override;

 private:
  struct Listener {
    engine::Ref<engine::Component> owner;
    PlayerMovementListener* face = nullptr;
  };
  // The chosen character's entry of `pickup`, or null when it has none.
  engine::Button* chosen_button() const;
  // Position of the first child; logs and gives false when there is none (a scene error).
  bool target(glm::vec3& out) const;

  Listener listener;
};
