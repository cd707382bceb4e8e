// Level 4, the knife: from the lounge to the kitchen counter and out of the front door to the
// neighbour, who waits on the path with her hands out.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/layout.h"

namespace content::house {

LevelEntry level_04() {
  LevelEntry l;
  l.icon = "quest_knife";
  l.start = {-4, 0, -1.3f};
  l.heading = 90;
  l.limit = 180;
  l.flight_offset = {-8, 7, -7};
  hand_to_the_neighbour(l, "knife", knife_item, "KnifeZone");
  return l;
}

}  // namespace content::house
