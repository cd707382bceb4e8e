// Level 4, the knife: from the lounge to the kitchen counter and out to the neighbour at the front
// door.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_04() {
  LevelEntry l;
  l.start = {-4, 0, -1.3f};
  l.heading = 90;
  l.fetch = "Counter";
  l.deliver = "Neighbour";
  l.limit = 180;
  l.flight_offset = {-8, 7, -7};
  return l;
}

}  // namespace content::house
