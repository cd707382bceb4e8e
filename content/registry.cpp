#include "content/registry.h"

#include <string>
#include <vector>

#include "content/ads_test_scene.h"
#include "content/driver_test_scene.h"
#include "content/frontend/front_end_scenes.h"
#include "content/house/catalogue/level_table.h"
#include "content/house/main_scene.h"
#include "content/level_route.h"
#include "content/nav_graph.h"
#include "content/render_test_scene.h"
#include "engine/world.h"

namespace content {

namespace {

// The scenes outside the build list.
struct Extra {
  const char* name;
  void (*build)(engine::Scene&);
};
constexpr Extra kExtras[] = {
    {kDriverTestScene, build_driver_test_scene},
    {kAdsTestScene, build_ads_test_scene},
    {kRenderTestScene, build_render_test_scene},
};

}  // namespace

void register_scenes(engine::World& world) {
  world.set_build_list(std::vector<std::string>(kBuildList.begin(), kBuildList.end()));
  // These names must be spelled as in kBuildList, since nothing but the text ties an entry there
  // to its builder here.
  world.register_scene("MainMenu", build_main_menu_scene);
  world.register_scene("InAppPurchase", build_in_app_purchase_scene);
  world.register_scene("CrazyLevelScene", build_level_selection_scene);
  world.register_scene("Loading", build_loading_scene);
  world.register_scene(kMainScene, build_main_scene);
  world.service<NavGraphs>().set(kMainScene, main_scene_nav_graph());
  house::publish_level_routes(world.service<LevelRoutes>());
  for (const Extra& e : kExtras) world.register_scene(e.name, e.build);
  world.service<NavGraphs>().set(kDriverTestScene, driver_test_nav_graph());
}

std::vector<std::string> scene_names() {
  std::vector<std::string> out(kBuildList.begin(), kBuildList.end());
  for (const Extra& e : kExtras) out.push_back(e.name);
  return out;
}

}  // namespace content
