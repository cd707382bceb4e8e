#pragma once
// The promotion cycler: shows one of its promotion buttons at a time and moves on every 3 s of
// scaled game time (the ticks stand still while the time scale is 0), from the moment its object
// starts for as long as it exists.
//
// One tick with n buttons shows the button at `count` and hides the others; then `count` moves
// on, and when it had reached n, button 0 comes up and `count` starts again at 0. So with n
// buttons the ticks show 0, 1, ..., n - 1, then 0, 0, 1, ..., n - 1, 0, 0, 1, ...: after the first
// pass the first button stays up for two ticks in every pass of n + 1.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class crosspromomanager : public engine::Component {
 public:
  // Scene value: the promotion buttons to cycle.
  std::vector<engine::Ref<engine::Object>> crosspromobtns;
  // The button to show at the next tick.
  int32_t count = 0;

  // One tick; also called by name ("Changecrosspromo") every 3 s. With no buttons it does
  // nothing.
  void Changecrosspromo();

 protected:
  // The first tick at once, then one every 3 s.
  void on_start() override;
};
