// Level 2, cooking with the sister: the pan from the kitchen shelf onto the oven, then the
// "make" button cooks a stew in it.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/layout.h"

namespace content::house {

LevelEntry level_02() {
  LevelEntry l;
  l.icon = "quest_pan";
  l.start = kStartPoint;
  l.heading = 90;
  l.limit = 150;
  l.flight_offset = {-7, 7, -8};
  cook_with_the_pan(l, pan_with_stew);
  return l;
}

}  // namespace content::house
