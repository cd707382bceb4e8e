#pragma once
// The builders that turn the level table (level_table.h) into the level catalogue's groups and
// the opening flights; levels.cpp runs them.

#include "content/house/house_scene.h"

class GameManagerMaster;
class LevelManager;

namespace content::house {

// Start points, objects and specifics groups (with their stages and guidance markers) and the
// table cover, all under the catalogue's object, wired into `catalogue`.
void build_level_groups(HouseScene& hs, engine::Object& catalogue_object, LevelManager& catalogue);

// The opening camera with one entry per level, wired into `gm`.
void build_opening(HouseScene& hs, GameManagerMaster& gm);

}  // namespace content::house
