// The level catalogue and everything a level switches on: start points, groups, pick-up zones,
// items and quest volumes. Nothing yet; the house is complete without it.

#include "content/house/house_parts.h"

namespace content::house {

void build_levels(HouseScene& hs) {
  (void)hs;
}

}  // namespace content::house
