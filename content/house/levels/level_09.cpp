// Level 9, the cheese: from the corridor to the kitchen counter and out of the front door to
// the neighbour.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/layout.h"

namespace content::house {

LevelEntry level_09() {
  LevelEntry l;
  l.icon = "quest_cheese";
  l.start = {0, 0, 5.6f};
  l.heading = 180;
  l.limit = 180;
  l.flight_offset = {-8, 7, -7};
  hand_to_the_neighbour(l, "cheese", cheese_item, "CheeseZone");
  return l;
}

}  // namespace content::house
