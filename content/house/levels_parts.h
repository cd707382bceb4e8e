#pragma once
// The story's share of the house, split by part: what each level uses of the house (its start,
// what to fetch, where to bring it, its time limit) and the builders that turn that into the
// level catalogue's groups and the opening flights.

#include <array>

#include <glm/glm.hpp>

#include "content/house/house_scene.h"

class GameManagerMaster;
class LevelManager;

namespace content::house {

struct LevelPlan {
  // Named places of the house (HouseScene::spots): the first thing the level sends the player
  // to, and where it is brought; null when the level has no second place.
  const char* fetch;
  const char* deliver;
  // Seconds from the start button to failure: a new player who knows the way finishes with
  // time to spare.
  float limit;
  // Where the opening flight starts, from the fetch place.
  glm::vec3 flight_offset;
};

// Level n is entry n - 1.
const std::array<LevelPlan, 17>& level_plans();

// Start points, objects and specifics groups (with their stages and guidance markers) and the
// table cover, all under the catalogue's object, wired into `catalogue`.
void build_level_groups(HouseScene& hs, engine::Object& catalogue_object, LevelManager& catalogue);

// The opening camera with one entry per quest, wired into `gm`.
void build_opening(HouseScene& hs, GameManagerMaster& gm);

}  // namespace content::house
