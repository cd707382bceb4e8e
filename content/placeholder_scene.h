#pragma once
// A stand-in for a build-list scene whose real content is not built yet: a canvas with a text
// naming the scene and a way on along the story's road (main menu, shop, level selection,
// loading screen, house), so the game can be played end to end before those scenes exist.

#include <string>

namespace engine {
class Scene;
}

namespace content {

// Builds a root object named `scene_name` with a Canvas and a child "title" whose Text is the
// scene's name. "MainMenu", "InAppPurchase" and "CrazyLevelScene" get a "Continue" button to the
// next scene; "Loading" adds "MainScene" by itself at once and hides once it is in.
void build_placeholder_scene(engine::Scene& scene, const std::string& scene_name);

}  // namespace content
