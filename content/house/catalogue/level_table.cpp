#include "content/house/catalogue/level_table.h"

#include <utility>

namespace content::house {

const std::array<LevelEntry, kLevelCount>& level_table() {
#define BW_LEVEL_ENTRY(n, id, ...) level_##id(),
  static const std::array<LevelEntry, kLevelCount> table = {BW_STORY_LEVELS(BW_LEVEL_ENTRY)};
#undef BW_LEVEL_ENTRY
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
