#pragma once
// A headless world for a player who has accepted the privacy policy, with the scripted ad SDK and
// a connection that a test puts behind the game's services when it wants advertisements.

#include <functional>

#include "engine/object.h"
#include "engine/world.h"
#include "platform/ads/fake_ads.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "services/ads_manager.h"
#include "support/world_fixture.h"

namespace testing_support {

class AdNetworkFixture : public WorldFixture {
 protected:
  AdNetworkFixture() {
    accept_privacy_policy();
    set_online(true);
  }
  // As the bootstrap does: out of the services before the world goes, so its teardown (the ad
  // manager's included) touches neither.
  ~AdNetworkFixture() override { disconnect_ads(); }

  // The scripted SDK and the connection behind the game's services, from now on.
  void connect_ads() {
    auto& services = world.service<platform::PlatformServices>();
    services.ads = &ads;
    services.network = &network;
  }
  void disconnect_ads() {
    auto& services = world.service<platform::PlatformServices>();
    if (services.ads == &ads) services.ads = nullptr;
    if (services.network == &network) services.network = nullptr;
  }
  // Online through a local network, or not reachable at all.
  void set_online(bool online) {
    network.set_override(online ? platform::Reachability::ViaLocalNetwork
                                : platform::Reachability::NotReachable);
  }

  // Connects, then makes the one ad manager of the run as the main menu leaves it: an object
  // "AdsManager" (which keeps itself across scene loads), given its units by `setup` before it
  // starts; one frame runs its start, and the SDK reports itself initialised. The SDK's calls so
  // far are forgotten, so a test sees only what it caused.
  AdsManager& start_ad_manager(const std::function<void(AdsManager&)>& setup = {}) {
    connect_ads();
    AdsManager& manager = world.create_object("AdsManager").add_component<AdsManager>();
    if (setup) setup(manager);
    frames(1);
    ads.fire_initialized();
    ads.calls.clear();
    return manager;
  }

  platform::FakeAds ads;
  platform::Network network;
};

}  // namespace testing_support
