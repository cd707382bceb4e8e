#pragma once
// The house scene "MainScene": the house and its outside, the three characters with their
// controls, the cameras and the game manager, then whatever the hooks of house_parts.h add.

#include "content/nav_graph.h"

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kMainScene = "MainScene";

void build_main_scene(engine::Scene& scene);

// The same house, characters, controls, cameras and game manager, without the hooks: where the
// walking and camera tests run, whatever the later parts add.
void build_house_core(engine::Scene& scene);

// The autoplay player's walking graph of the house scene.
NavGraph main_scene_nav_graph();

}  // namespace content
