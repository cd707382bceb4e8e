#pragma once
// The stand-in of the shop "InAppPurchase" until the shop itself is built: a canvas with a text
// naming the scene and the shop's two ways on, so the game plays end to end:
// - InAppPurchase/Continue: the level selection "CrazyLevelScene", at the end of the frame (as
//   the shop's play button does);
// - InAppPurchase/MainMenu: the main menu (build index 0), in the background (as the shop's home
//   button does).
// The chosen character stays as it is (the process state's gameplay.count).

#include <string>

namespace engine {
class Scene;
}

namespace content {

// Builds a root object named `scene_name` with a Canvas, a "title" Text naming the scene, and the
// two buttons.
void build_placeholder_scene(engine::Scene& scene, const std::string& scene_name);

}  // namespace content
