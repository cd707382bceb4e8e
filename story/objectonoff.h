#pragma once
// A switch zone: when the character walks in, some scene objects come on, some go off and some
// are removed for good. Other bodies are ignored; entering again repeats the switch.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class objectonoff : public engine::Component {
 public:
  // Activated on entry, in list order.
  std::vector<engine::Ref<engine::Object>> objecton;
  // Then deactivated, so an object in both lists ends up off.
  std::vector<engine::Ref<engine::Object>> objectoff;
  // Then removed from the scene (at the end of the frame); an object already gone is skipped.
  std::vector<engine::Ref<engine::Object>> objectdestroy;

  // The debug view: every object it switches on, off or removes.
  void debug_targets(std::vector<const engine::Object*>& out) const override;
  std::string debug_label() const override { return "switch: tag Player"; }

 protected:
  // Acts only for a body tagged "Player".
  void on_trigger_enter(engine::Collider& other) override;
};
