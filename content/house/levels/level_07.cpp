// Level 7, pasta for the nephew and niece: from the lounge to the kitchen shelf's pan, onto the
// oven, then the "make" button cooks the pasta in it.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/layout.h"

namespace content::house {

LevelEntry level_07() {
  LevelEntry l;
  l.icon = "quest_pasta";
  l.start = kLounge.centre();
  l.heading = 90;
  l.limit = 150;
  l.flight_offset = {-7, 7, -8};
  cook_with_the_pan(l, pan_with_pasta);
  return l;
}

}  // namespace content::house
