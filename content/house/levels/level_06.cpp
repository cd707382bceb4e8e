// Level 6, the table cloth: from the laundry to the lawn table and back to the washer.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_06() {
  LevelEntry l;
  l.start = kLaundry.centre();
  l.heading = 0;
  l.fetch = "LawnTable";
  l.deliver = "Washer";
  l.limit = 210;
  l.flight_offset = {-7, 7, -8};
  return l;
}

}  // namespace content::house
