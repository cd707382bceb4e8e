#pragma once
// Every scene the content holds, registered with a world: the build list and its builders, plus
// the scenes outside the build list that tests and the driver start with --scene.

#include <array>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace content {

// The build list, by index.
inline constexpr std::array<const char*, 5> kBuildList = {
    "MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading", "MainScene"};

// The scene of driver scenarios: a few widgets to tap, wait for and query.
inline constexpr const char* kDriverTestScene = "DriverTest";

// Sets the world's build list and registers a builder for every scene, with the autoplayer's
// walking graph of each scene that has one and the routes of the story's levels. Builds nothing.
void register_scenes(engine::World& world);

// The name of every scene register_scenes registers: the build list, then the others.
std::vector<std::string> scene_names();

}  // namespace content
