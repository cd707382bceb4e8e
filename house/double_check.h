#pragma once
// The check volume of a room group (its child "DoubleCheck"): when a door opens the room from the
// outside, its countdown starts, and unless the player walks through this volume first the room
// goes off again 10 s later ("Update Items Off."). Once the player has walked through it, that
// switch-off never happens again; instead an armed countdown runs down to -1 and holds, and the
// player's next entry switches the room off ("Items Off.") - unless the player stands in the
// room then (see RoomArea), which is where this volume is.
//
// The countdown is the only thing that runs every frame, and only while the behaviour is enabled
// (armed). The player's entries are handled whether it is enabled or not: its Entry, which
// add_to() puts beside it, hears them.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class DoubleCheck : public engine::Component {
 public:
  // Countdown running.
  bool count = false;
  // Countdown value, seconds.
  float time = 10;
  // The group that holds this volume.
  engine::Ref<engine::Object> RoomItems;
  // Set on the player's first entry, never cleared.
  bool PlayerEntered = false;

  // Starts the countdown (count := true).
  void StartCountDown();

  // The player walked into the volume: PlayerEntered := true; then below 0 the room goes off and
  // the countdown is reset, above 0 it is only reset, at exactly 0 nothing more happens.
  void player_entered(const engine::Object& player);

  // Hears the entries for the DoubleCheck on its object, enabled or not.
  class Entry : public engine::Component {
   protected:
    void on_trigger_enter(engine::Collider& other) override;
  };

  // An idle DoubleCheck (disabled) with its Entry on `volume`.
  static DoubleCheck& add_to(engine::Object& volume);

 protected:
  // While enabled: a running countdown loses the frame's scaled time until it reaches -1; below
  // 0, if the player has never been in, the room goes off and the countdown is reset.
  void on_frame() override;

 private:
  void reset();
};
