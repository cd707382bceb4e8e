#pragma once
// The phone's back (Escape on a keyboard, a gamepad's Start, the browser's back gesture): in the
// frame it goes down, the first of `buttons` that shows and can be pressed is pressed, as a
// finger's tap would press it. A screen lists its buttons from the front: what covers the screen
// closes first, then comes the screen's own way back (the pause button, the menu's quit). With
// none of them showing, `otherwise` runs if it is set; else back does nothing.

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace content {

class BackKey : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Button>> buttons;
  std::function<void()> otherwise;

  // The button `path` names under `root` (engine::Object::find), added to the list; nothing when
  // there is no such button.
  void add(engine::Object& root, const char* path);

 protected:
  void on_frame() override;
};

}  // namespace content
