#pragma once
// The house scene "MainScene": the house and its outside, the three characters with their
// controls, the cameras and the game manager, then the interface and the levels
// (house_parts.h).

#include "content/nav_graph.h"

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kMainScene = "MainScene";

void build_main_scene(engine::Scene& scene);

// The same house, characters, controls, cameras and game manager without the interface and the
// levels: where the walking and camera tests run, with nothing a level switches on or off.
void build_house_core(engine::Scene& scene);

// The autoplay player's walking graph of the house scene.
NavGraph main_scene_nav_graph();

}  // namespace content
