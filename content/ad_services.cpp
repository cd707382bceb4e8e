/*
 * Adds the ad manager and the app-open manager to a scene under construction, filling in the SDK
 * key and four ad unit ids through the reference that add_component returns.
 */
#include "content/ad_services.h"

#include "engine/scene.h"
#include "services/ads_manager.h"
#include "services/app_open_manager.h"

namespace content {

void add_ad_services(engine::Scene& scene) {
  auto& ads = scene.create_object("AdsManager").add_component<AdsManager>();
  ads.sdkKey = "local-test-key";
  ads.InterstitialAdUnitId = "3a7f20c91e5b4d68";
  ads.RewardedAdUnitId = "9d14be6a07c3f251";
  ads.BannerAdUnitId = "c05e8f3b2a9164d7";
  ads.MRecAdUnitId = "61b9d2e74f0a8c35";
  scene.create_object("AppOpenManager").add_component<AppOpenManager>();
}

}  // namespace content
