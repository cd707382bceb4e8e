// Level 12, the snowman: from the lawn table.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_12() {
  LevelEntry l;
  l.start = {kLawnTable.x, 0, kLawnTable.z - 1.4f};
  l.heading = 0;
  l.fetch = "SnowmanPlace";
  l.limit = 240;
  l.flight_offset = {-8, 7, -7};
  return l;
}

}  // namespace content::house
