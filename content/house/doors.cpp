// The doors between the rooms and to the outside, and the room streaming around them.
// Nothing yet; the house is complete without it.

#include "content/house/house_parts.h"

namespace content::house {

void build_house_doors(HouseScene& hs) {
  (void)hs;
}

}  // namespace content::house
