// Level 11, the cat in the tree: from the middle of the lawn.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_11() {
  LevelEntry l;
  l.start = kLawn.centre();
  l.heading = 90;
  l.fetch = "CatPerch";
  l.limit = 240;
  l.flight_offset = {-8, 5, -7};
  l.fetch_marker_height = 0.9f;  // the perch is up in the tree
  return l;
}

}  // namespace content::house
