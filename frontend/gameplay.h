#pragma once
// The character shop. For now only the process-wide index of the chosen character lives here;
// the shop's screens, prices and buttons join this class when the shop is built.

#include <cstdint>

#include "engine/component.h"

class gameplay : public engine::Component {
 public:
  // Index (0, 1 or 2) of the character shown when the player left the shop. 0 when the process
  // starts and never stored; only the shop writes it, the house scene reads it to pick its
  // per-character objects.
  inline static int32_t count = 0;
};
