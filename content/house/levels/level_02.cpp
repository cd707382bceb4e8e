// Level 2, cooking with the pan: from the lounge to the kitchen's shelf and the oven.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_02() {
  LevelEntry l;
  l.start = kStartPoint;
  l.heading = 90;
  l.fetch = "Shelf";
  l.deliver = "Oven";
  l.limit = 150;
  l.flight_offset = {-7, 7, -8};
  return l;
}

}  // namespace content::house
