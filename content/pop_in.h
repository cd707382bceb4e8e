#pragma once
// A picture that pops in each time it is shown: it grows from nothing a little past its size and
// settles back over `seconds` of game time, then calls its listeners, so one picture's entrance
// can start the next step of a reveal (the next star).

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace content {

class PopIn : public engine::Component {
 public:
  float seconds = 0.35f;
  // Called in order once the entrance is over, each time it plays.
  std::vector<std::function<void()>> on_done;

 protected:
  // Takes the size the picture has in the scene: the size it settles at.
  void on_created() override;
  // Starts the entrance over from nothing.
  void on_enable() override;
  void on_frame() override;
  // Shown again later, it pops in from its full size, not from where it was cut off.
  void on_disable() override;

 private:
  void scale_to(float s);

  engine::Ref<engine::Widget> widget_;
  engine::UiRect full_;
  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace content
