// Level 1, the book: from the front door to the lounge's shelf.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_01() {
  LevelEntry l;
  l.start = {0, 0, -5.9f};
  l.heading = 0;
  l.fetch = "BookShelf";
  l.limit = 90;
  l.flight_offset = {7, 7, -7};
  l.fetch_marker_height = 2.6f;  // above the tall shelf
  return l;
}

}  // namespace content::house
