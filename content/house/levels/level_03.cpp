// Level 3, the pet's food: from the lawn to the kitchen's bowl and back to the dog.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_03() {
  LevelEntry l;
  l.start = {4, 0, 11};
  l.heading = 180;
  l.fetch = "Bowl";
  l.deliver = "Dog";
  l.limit = 180;
  l.flight_offset = {7, 7, -8};
  return l;
}

}  // namespace content::house
