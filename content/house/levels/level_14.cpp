// Level 14, cake and decorations: from the children's room to the kitchen counter and back.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_14() {
  LevelEntry l;
  l.start = {-4, 0, 1.4f};
  l.heading = 90;
  l.fetch = "Counter";
  l.deliver = "Beds";
  l.limit = 240;
  l.flight_offset = {-8, 7, -7};
  return l;
}

}  // namespace content::house
