// Level 17, the umbrella: from the kitchen's back door out to the melting snowman.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_17() {
  LevelEntry l;
  l.start = {kBackDoor.x, 0, 5.9f};
  l.heading = 0;
  l.fetch = "SnowmanPlace";
  l.limit = 210;
  l.flight_offset = {8, 7, -7};
  return l;
}

}  // namespace content::house
