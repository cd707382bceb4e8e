#pragma once
// The debug view's switch. F3 shows and hides the debug view: every trigger volume the physics
// world checks, and from each level zone a line to each object it acts on, with what sets it
// off (Component::debug_targets, debug_label). The window draws it; headless it only switches.
// Off when the world starts.

#include "engine/input.h"
#include "engine/service.h"
#include "engine/world.h"

namespace engine {

class DebugView : public Service {
 public:
  explicit DebugView(World& world) : Service(world) {}

  bool shown() const { return shown_; }
  void set_shown(bool shown) { shown_ = shown; }

  // F3 went down in this frame: the view flips.
  void on_frame_end() override {
    if (world().service<Input>().key_down(Key::F3)) shown_ = !shown_;
  }

 private:
  bool shown_ = false;
};

}  // namespace engine
