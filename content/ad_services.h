#pragma once
// The game's advertising as a scene carries it: the ad manager with the account's scene values
// (SDK key and ad units of the local ad network) and the app-open manager, each on its own root.

namespace engine {
class Scene;
}

namespace content {

void add_ad_services(engine::Scene& scene);

}  // namespace content
