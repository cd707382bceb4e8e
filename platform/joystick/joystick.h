#pragma once
// The on-screen stick. It sits on the stick's object, whose widget (an Image, say) is the area a
// drag starts on; while that object is active it publishes its value to the named axes through
// CrossPlatformInput. Each character has its own stick object, so only the active one is heard.

#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace platform {

class Joystick : public engine::Component {
 public:
  // How far from the area's centre a drag reaches full deflection, in screen heights (the same
  // in both directions, though the rect's x is in screen widths), as the area is built: where a
  // layout shows the area bigger, the reach grows with it.
  float range = 0.1f;
  std::string horizontal_axis = "Horizontal";
  std::string vertical_axis = "Vertical";
  // Optional knob widget, usually on a child: its rect is centred every late frame on the
  // area's centre moved by value × range, and put back in the middle when the stick goes off.
  engine::Ref<engine::Widget> handle;

  // The stick's deflection: x right, y forward (up on the screen), inside the unit circle; 0
  // while the stick is not active and enabled. Sources, first that applies:
  //  1 a pointer held that went down on the area or its children: the vector from the area's
  //    centre to it, divided by `range` and clamped to the unit circle (even at the centre,
  //    where it is 0: a finger on the stick overrides the keys);
  //  2 this stick's own held value (set_stick), if not zero;
  //  3 the driver's world-wide hold (CrossPlatformInput::set_stick), if not zero;
  //  4 the keyboard's WASD/arrows stick or the gamepad's left stick, whichever is pushed
  //    further (the keyboard on a tie).
  glm::vec2 value() const;

  // Holds this stick at (x, y) until changed; (0, 0) lets go. Clamped to the unit circle; a
  // value that is not finite reads as 0.
  void set_stick(float x, float y);
  glm::vec2 held_stick() const { return held_; }

  // The widget whose rect is the stick's area: the first widget on this object, or null (then no
  // drag can reach the stick). It is a drag area (engine/ui.h) from the stick's creation on.
  const engine::Widget* area() const;

  // The stick is drawn where it points (a knob on its area when it has no handle widget).
  void fold_look(engine::LookDigest& digest) const override;

 protected:
  void on_created() override;
  void on_enable() override;
  void on_disable() override;
  void on_late_frame() override;

 private:
  void place_handle(glm::vec2 v);

  glm::vec2 held_{0.0f};
};

}  // namespace platform
