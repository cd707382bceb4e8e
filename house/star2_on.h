#pragma once
// One step of a panel's reveal: shows the next part (the next star). A scene event calls it, such
// as the end of the previous star's entrance.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class star2_On : public engine::Component {
 public:
  engine::Ref<engine::Object> NextstarOn;

  // Activates NextstarOn.
  void nextstaron();
};
