#pragma once
// One marker of a trail on the floor. Any body that enters it (the character, a thrown item)
// switches it off; the character's own handling of the same entry shows the next marker, so a
// walk along the trail lights it one marker ahead.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class NextParticles : public engine::Component {
 public:
  // The next marker of the trail; this marker's own entry handling does not touch it.
  engine::Ref<engine::Object> nextParticles;

  // The debug view: the next marker.
  void debug_targets(std::vector<const engine::Object*>& out) const override {
    if (nextParticles) out.push_back(nextParticles.get());
  }
  std::string debug_label() const override { return "trail: any body"; }

 protected:
  void on_created() override;
  // Switches this marker's object off later in the same frame, once the physics step has told
  // every listener of the entry: switching it off at once would end the pair and the character
  // would never hear that it reached the marker.
  void on_trigger_enter(engine::Collider& other) override;
};
