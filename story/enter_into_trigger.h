#pragma once
// How zones and the player's item actions tell the level catalogue that the level moved on.
// The catalogue is the one implementation; holders find it as a component of the scene
// (get_component_in_parent<EnterIntoTrigger>() works, since the catalogue is a component too).

class EnterIntoTrigger {
 public:
  virtual ~EnterIntoTrigger() = default;
  // The current level has reached its second stage. Calling it again changes nothing further.
  virtual void Triggered() = 0;
  // The current level's task is done: run the success sequence. Every call starts one.
  virtual void TriggerSuccess() = 0;
};
