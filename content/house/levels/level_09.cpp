// Level 9, the cheese: from the top of the corridor to the kitchen counter and out to the
// neighbour.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_09() {
  LevelEntry l;
  l.start = {0, 0, 5.6f};
  l.heading = 180;
  l.fetch = "Counter";
  l.deliver = "Neighbour";
  l.limit = 180;
  l.flight_offset = {-8, 7, -7};
  return l;
}

}  // namespace content::house
