#pragma once
// The autoplay player's walking graph of the house: points in every room and outdoor place, and
// the straight walks between them that no wall or furniture blocks, through the doorways. A door
// swings open as the character walks into it; the walk between the two sides of the back door
// runs into its crossing, which carries the character over, and goes on from there.

#include "content/nav_graph.h"

namespace content::house {

NavGraph house_nav_graph();

}  // namespace content::house
