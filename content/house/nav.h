#pragma once
// The autoplay player's walking graph of the house: points in every room and outdoor place, and
// the straight walks between them that no wall or furniture blocks, through the door gaps.

#include "content/nav_graph.h"

namespace content::house {

NavGraph house_nav_graph();

}  // namespace content::house
