// Level 13, the pet's food again: from the corridor to the kitchen's bowl and out to the dog.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_13() {
  LevelEntry l;
  l.start = {0, 0, kChildrenDoor.z};
  l.heading = 0;
  l.fetch = "Bowl";
  l.deliver = "Dog";
  l.limit = 180;
  l.flight_offset = {7, 7, -8};
  return l;
}

}  // namespace content::house
