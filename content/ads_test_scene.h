#pragma once
// "AdsTest": a small scene for advertising scenarios, outside the build list (start it with
// --scene AdsTest). It carries the ad manager and the app-open manager as the menu scene does,
// and a panel of buttons:
// - Canvas/menu/ShowRewardedAd: asks for a rewarded video whose reward logs "Reward paid" and
//   counts in Canvas/menu/rewards ("Rewards: N");
// - Canvas/menu/ShowInterstitial: an interstitial with an empty callback;
// - Canvas/menu/ShowNative, Canvas/menu/HideNative: the rectangle;
// - Canvas/menu/ToggleBannerVisibility: the banner.

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kAdsTestScene = "AdsTest";

void build_ads_test_scene(engine::Scene& scene);

}  // namespace content
