#pragma once
// Switches on the entry of a per-character list that belongs to the character chosen in the
// shop, and every other entry off.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class ActiveObject : public engine::Component {
 public:
  // One entry per character index; the scene must provide the entry for the index in use.
  std::vector<engine::Ref<engine::Object>> players;

 protected:
  // Once, when the object starts: deactivates every entry in order, then activates the entry
  // at gameplay.count. An index with no entry (or an empty one) leaves them all off.
  void on_start() override;
};
