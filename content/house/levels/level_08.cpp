// Level 8, food for the children: from their room to the kitchen counter and back to their beds.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_08() {
  LevelEntry l;
  l.start = kChildrenRoom.centre();
  l.heading = 90;
  l.fetch = "Counter";
  l.deliver = "Beds";
  l.limit = 180;
  l.flight_offset = {-8, 7, -7};
  return l;
}

}  // namespace content::house
