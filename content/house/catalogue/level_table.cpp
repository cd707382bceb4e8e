#include "content/house/catalogue/level_table.h"

#include <utility>

namespace content::house {

const std::array<LevelEntry, kLevelCount>& level_table() {
  static const std::array<LevelEntry, kLevelCount> table = {
      level_01(), level_02(), level_03(), level_04(), level_05(), level_06(),
      level_07(), level_08(), level_09(), level_10(), level_11(), level_12(),
      level_13(), level_14(), level_15(), level_16(), level_17(),
  };
  return table;
}

void publish_level_routes(LevelRoutes& routes) {
  for (int n = 1; n <= kLevelCount; ++n) {
    const LevelEntry& level = level_table()[static_cast<std::size_t>(n - 1)];
    if (level.route.empty()) continue;
    LevelRoute route;
    // The start panel opens after the opening flight; a level already under way shows its
    // pause button instead.
    route.steps.push_back(tap("start/startok", "PauseBtn", 15));
    route.steps.insert(route.steps.end(), level.route.begin(), level.route.end());
    // The success sequence takes 3 s and the panel 2 s more.
    if (level.route_wins) route.steps.push_back(wait_for("success", 10));
    route.wins = level.route_wins;
    route.lost_when = {"failed", "failSkip"};
    routes.set(n, std::move(route));
  }
}

}  // namespace content::house
