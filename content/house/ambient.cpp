// Ambient actors and effects: the walking friend, swinging and turning things.
// Nothing yet; the house is complete without it.

#include "content/house/house_parts.h"

namespace content::house {

void build_ambient(HouseScene& hs) {
  (void)hs;
}

}  // namespace content::house
