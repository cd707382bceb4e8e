// Level 5, the oven fire: from the kitchen to the corridor's extinguisher and back.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_05() {
  LevelEntry l;
  l.start = kKitchen.centre();
  l.heading = -90;
  l.fetch = "Extinguisher";
  l.deliver = "Oven";
  l.limit = 150;
  l.flight_offset = {-7, 7, -8};
  return l;
}

}  // namespace content::house
