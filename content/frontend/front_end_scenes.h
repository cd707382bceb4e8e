#pragma once
// The front end's scenes of the build list:
// - "MainMenu", the start scene: the game's services (ad manager, app-open manager, analytics
//   start-up, device tuning), the house seen from outside (`world`), the privacy gate, the
//   start-up bar and the main menu;
// - "InAppPurchase": the character shop (shop.cpp);
// - "CrazyLevelScene": the level selection;
// - "Loading": the level loading screen, which adds "MainScene" beside it.

namespace engine {
class Scene;
}

namespace content {

void build_main_menu_scene(engine::Scene& scene);
void build_in_app_purchase_scene(engine::Scene& scene);
void build_level_selection_scene(engine::Scene& scene);
void build_loading_scene(engine::Scene& scene);

}  // namespace content
