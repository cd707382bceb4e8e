// Level 10, football: from the back door out to the pitch. Walking onto the kick-off spot moves
// the guidance on to the goal, where the flare of its second stage burns.

#include "content/house/layout.h"
#include "content/house/level_table.h"

namespace content::house {

LevelEntry level_10() {
  LevelEntry l;
  l.start = {kBackDoor.x, 0, kBackDoor.z + 1.2f};
  l.heading = 0;
  l.fetch = "KickOff";
  l.deliver = "Goal";
  l.limit = 240;
  l.flight_offset = {8, 7, -7};
  l.fire_height = 2.1f;  // over the crossbar
  l.zones = {
      {.kind = Zone::Kind::Stage, .name = "KickOffZone", .at = at_fetch()},
  };
  // As far as the kick-off: there is no ball on the pitch to push into the goal.
  l.route = {walk_to("KickOffZone"), wait_for("m_l10Specifics/Stage2")};
  return l;
}

}  // namespace content::house
