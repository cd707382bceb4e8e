// Level 1, the book: from the front door to the lounge's shelf, where one book stands pulled
// out; taking it is the whole quest.

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/layout.h"

namespace content::house {

LevelEntry level_01() {
  LevelEntry l;
  l.icon = "quest_book";
  l.start = {0, 0, -5.9f};
  l.heading = 0;
  l.fetch = "BookShelf";
  l.limit = 90;
  l.flight_offset = {7, 7, -7};
  l.fetch_marker_height = 2.6f;  // above the tall shelf
  l.items = {
      // Pulled half out of the second row, at chest height.
      {.name = "Book1",
       .at = at_fetch({0.3f, 1.08f, 0}),
       .yaw = 90,
       .build = book_item,
       .room = "lounge"},
  };
  l.zones = {
      {.kind = Zone::Kind::PickUp,
       .name = "BookZone",
       .at = at_fetch({1.2f, 0, 0}),
       .footprint = {2.0f, 2.2f},
       .item = "Book1"},
  };
  l.route = {walk_to("BookZone"), tap("m_PickUpButton")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
