// The house's HUD panels: the start, instruction, pause, success and failure screens.
// Nothing yet; the house is complete without it.

#include "content/house/house_parts.h"

namespace content::house {

void build_house_ui(HouseScene& hs) {
  (void)hs;
}

}  // namespace content::house
