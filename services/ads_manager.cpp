#include "services/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/locale.h"
#include "engine/world.h"
#include "platform/android/android_bridge.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "progress/progress_store.h"
#include "services/app_open_manager.h"
#include "services/services_process_state.h"

namespace {

constexpr const char* kNoRewardedNotice =
    engine::msg("Rewarded Video Not Loaded! Please Try Again Later");
constexpr int32_t kLongestBackoffExponent = 6;  // 64 s

using platform::AdEvent;
using platform::AdFormat;
using platform::AdNotification;

}  // namespace

// ---- Lifecycle

void AdsManager::on_created() {
  auto& instance = ServicesProcessState::of(world()).AdsManager.instance;
  if (instance) {
    world().destroy(object());
    return;
  }
  instance = this;
  world().keep_across_loads(object());
  register_method("LoadInterstitial", [this] { LoadInterstitial(); });
  register_method("LoadRewardedAd", [this] { LoadRewardedAd(); });
}

void AdsManager::on_start() {
  accepted_ = accepted();
  if (accepted_) StartAds();
}

void AdsManager::on_frame() {
  const bool now = accepted();
  if (now == accepted_) return;
  accepted_ = now;
  if (!now)
    WithholdAds();
  else if (!started_)
    StartAds();
  else
    ResumeAds();
}

void AdsManager::StartAds() {
  started_ = true;
  if (!online()) {
    log("Check internet connection");
    return;
  }
  platform::AdMediation* ads = sdk();
  if (!ads) return;
  engine::Ref<AdsManager> self(this);
  subscriptions_.push_back(ads->subscribe_initialized([self] {
    if (AdsManager* m = self.get()) m->OnSdkInitializedEvent();
  }));
  subscribed_sdk_ = ads;
  ads->set_sdk_key(sdkKey);
  ads->initialize();
}

void AdsManager::on_destroy() {
  auto& instance = ServicesProcessState::of(world()).AdsManager.instance;
  if (instance == this) instance = nullptr;
  // Only an SDK that is still the world's is known to be alive.
  if (subscribed_sdk_ && subscribed_sdk_ == sdk())
    for (auto id : subscriptions_) subscribed_sdk_->unsubscribe(id);
  subscriptions_.clear();
  subscribed_sdk_ = nullptr;
}

void AdsManager::OnSdkInitializedEvent() {
  sdk_ready_ = true;
  log("Ad SDK initialised");
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
  // Withdrawn meanwhile: ResumeAds shows it once the answer is given again.
  if (accepted()) ToggleBannerVisibility();
  InitializeMRecAds();
}

void AdsManager::WithholdAds() {
  if (isBannerShowing) ToggleBannerVisibility();
}

void AdsManager::ResumeAds() {
  // Before the SDK is up its own notification does all of this.
  if (!sdk_ready_) return;
  // Loads that failed or were refused meanwhile scheduled no retry: they start over here, in
  // the start's order.
  LoadInterstitial();
  LoadRewardedAd();
  if (!isBannerShowing) ToggleBannerVisibility();
}

// ---- Platform look-ups

bool& AdsManager::chk() const {
  return ServicesProcessState::of(world()).AdsManager.chk;
}

platform::AdMediation* AdsManager::sdk() const {
  auto* services = world().find_service<platform::PlatformServices>();
  return services ? services->ads : nullptr;
}

// A missing platform service or network counts as offline, so callers need no separate null check.
bool AdsManager::online() const {
  auto* services = world().find_service<platform::PlatformServices>();
  return services && services->network && services->network->is_online();
}

bool AdsManager::accepted() const {
  return ProgressStore::policy_accepted(world().settings());
}

// Wraps a handler so that it receives the live manager, and records the subscription id together
// with the SDK that issued it. on_destroy needs both to unsubscribe, so new handlers should be
// added through here.
template <class F>
void AdsManager::listen(AdFormat format, AdEvent event, F handler) {
  platform::AdMediation* ads = sdk();
  if (!ads) return;
  engine::Ref<AdsManager> self(this);
  subscriptions_.push_back(ads->subscribe(format, event, [self, handler](const AdNotification& n) {
    if (AdsManager* m = self.get()) handler(*m, n);
  }));
  subscribed_sdk_ = ads;
}

// ---- Interstitial

void AdsManager::InitializeInterstitialAds() {
  listen(AdFormat::Interstitial, AdEvent::Loaded, [](AdsManager& m, const AdNotification& n) {
    m.OnInterstitialLoadedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::Interstitial, AdEvent::LoadFailed, [](AdsManager& m, const AdNotification& n) {
    m.OnInterstitialFailedEvent(n.ad_unit_id, n.error);
  });
  listen(AdFormat::Interstitial, AdEvent::DisplayFailed,
         [](AdsManager& m, const AdNotification& n) {
           m.InterstitialFailedToDisplayEvent(n.ad_unit_id, n.error, n.info);
         });
  listen(AdFormat::Interstitial, AdEvent::Hidden, [](AdsManager& m, const AdNotification& n) {
    m.OnInterstitialDismissedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::Interstitial, AdEvent::RevenuePaid, [](AdsManager& m, const AdNotification& n) {
    m.OnInterstitialRevenuePaidEvent(n.ad_unit_id, n.info);
  });
  // Requested after the subscriptions, so that the outcome of this first load reaches the handlers
  // above.
  LoadInterstitial();
}

bool AdsManager::IsInterLoaded() {
  platform::AdMediation* ads = sdk();
  return ads && ads->is_interstitial_ready(InterstitialAdUnitId);
}

void AdsManager::LoadInterstitial() {
  platform::AdMediation* ads = sdk();
  if (!ads || !online() || !accepted() || IsInterLoaded()) return;
  log("Interstiasl load");
  ads->load_interstitial(InterstitialAdUnitId);
}

void AdsManager::ShowInterstitial(Callback callback) {
  if (!online() || !accepted()) return;
  InGameAdCallBack = std::move(callback);
  if (!IsInterLoaded()) return;
  chk() = true;
  sdk()->show_interstitial(InterstitialAdUnitId);
}

void AdsManager::OnInterstitialLoadedEvent(const std::string&, const platform::AdInfo&) {
  interstitialRetryAttempt = 0;
}

void AdsManager::OnInterstitialFailedEvent(const std::string&, const platform::AdError&) {
  RetryLater(interstitialRetryAttempt, "LoadInterstitial");
}

// The next ad is requested at once, without the retry delay, and the stored callback is not run.
void AdsManager::InterstitialFailedToDisplayEvent(const std::string&, const platform::AdError&,
                                                  const platform::AdInfo&) {
  LoadInterstitial();
}

void AdsManager::OnInterstitialDismissedEvent(const std::string&, const platform::AdInfo&) {
  // A copy: the callback may ask for another interstitial, which replaces the stored one.
  if (Callback callback = InGameAdCallBack) callback();
  LoadInterstitial();
}

void AdsManager::OnInterstitialRevenuePaidEvent(const std::string&, const platform::AdInfo&) {}

// ---- Rewarded video

void AdsManager::InitializeRewardedAds() {
  listen(AdFormat::Rewarded, AdEvent::Loaded, [](AdsManager& m, const AdNotification& n) {
    m.OnRewardedAdLoadedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::Rewarded, AdEvent::LoadFailed, [](AdsManager& m, const AdNotification& n) {
    m.OnRewardedAdFailedEvent(n.ad_unit_id, n.error);
  });
  listen(AdFormat::Rewarded, AdEvent::DisplayFailed, [](AdsManager& m, const AdNotification& n) {
    m.OnRewardedAdFailedToDisplayEvent(n.ad_unit_id, n.error, n.info);
  });
  listen(AdFormat::Rewarded, AdEvent::Displayed, [](AdsManager& m, const AdNotification& n) {
    m.OnRewardedAdDisplayedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::Rewarded, AdEvent::Clicked, [](AdsManager& m, const AdNotification& n) {
    m.OnRewardedAdClickedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::Rewarded, AdEvent::Hidden, [](AdsManager& m, const AdNotification& n) {
    m.OnRewardedAdDismissedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::Rewarded, AdEvent::RewardReceived, [](AdsManager& m, const AdNotification& n) {
    m.OnRewardedAdReceivedRewardEvent(n.ad_unit_id, n.reward, n.info);
  });
  listen(AdFormat::Rewarded, AdEvent::RevenuePaid, [](AdsManager& m, const AdNotification& n) {
    m.OnRewardedAdRevenuePaidEvent(n.ad_unit_id, n.info);
  });
  LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
  platform::AdMediation* ads = sdk();
  if (!ads || !online() || !accepted() || ads->is_rewarded_ready(RewardedAdUnitId)) return;
  log("Rewardedad is loaded");
  ads->load_rewarded(RewardedAdUnitId);
}

void AdsManager::ShowRewardedAd(Callback callback) {
  platform::AdMediation* ads = sdk();
  if (!online() || !accepted() || !ads || !ads->is_rewarded_ready(RewardedAdUnitId)) {
    log("RewardedNotLoaded");
    MyShowToastMethod();
    return;
  }
  chk() = true;
  CallBack = std::move(callback);
  ads->show_rewarded(RewardedAdUnitId);
}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const platform::AdInfo&) {
  // Back to zero, so the next failed load starts again with the shortest delay.
  rewardedRetryAttempt = 0;
}

void AdsManager::OnRewardedAdFailedEvent(const std::string&, const platform::AdError&) {
  RetryLater(rewardedRetryAttempt, "LoadRewardedAd");
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const platform::AdError&,
                                                  const platform::AdInfo&) {
  LoadRewardedAd();
}

void AdsManager::OnRewardedAdDisplayedEvent(const std::string&, const platform::AdInfo&) {
  chk() = true;
}

void AdsManager::OnRewardedAdClickedEvent(const std::string&, const platform::AdInfo&) {
  chk() = true;
}

// Closing the video grants nothing. The callback belongs to the reward event, so a player who
// leaves early only causes the next video to be loaded.
void AdsManager::OnRewardedAdDismissedEvent(const std::string&, const platform::AdInfo&) {
  LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const platform::AdReward&,
                                                 const platform::AdInfo&) {
  // A copy, as for the interstitial: the reward may lead straight to another video.
  if (Callback callback = CallBack) callback();
}

void AdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const platform::AdInfo&) {
  log("Rewarded ad revenue paid");
}

// ---- Retries

void AdsManager::RetryLater(int32_t& counter, const char* method) {
  ++counter;
  const int32_t exponent = std::min(kLongestBackoffExponent, counter);
  invoke(method, std::ldexp(1.0, exponent));
}

// ---- Banner and rectangle

void AdsManager::InitializeBannerAds() {
  listen(AdFormat::Banner, AdEvent::Loaded, [](AdsManager& m, const AdNotification& n) {
    m.OnBannerAdLoadedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::Banner, AdEvent::LoadFailed, [](AdsManager& m, const AdNotification& n) {
    m.OnBannerAdLoadFailedEvent(n.ad_unit_id, n.error);
  });
  listen(AdFormat::Banner, AdEvent::Clicked, [](AdsManager& m, const AdNotification& n) {
    m.OnBannerAdClickedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::Banner, AdEvent::RevenuePaid, [](AdsManager& m, const AdNotification& n) {
    m.OnBannerAdRevenuePaidEvent(n.ad_unit_id, n.info);
  });
  platform::AdMediation* ads = sdk();
  if (ads && online()) ads->create_banner(BannerAdUnitId, platform::BannerPosition::TopCenter);
}

// isBannerShowing records what was last asked for and flips even without an SDK; it does not tell
// whether a banner has loaded.
void AdsManager::ToggleBannerVisibility() {
  platform::AdMediation* ads = sdk();
  if (!isBannerShowing) {
    if (ads) ads->show_banner(BannerAdUnitId);
    log("show banner");
  } else if (ads) {
    ads->hide_banner(BannerAdUnitId);
  }
  isBannerShowing = !isBannerShowing;
}

void AdsManager::OnBannerAdLoadedEvent(const std::string&, const platform::AdInfo&) {}
void AdsManager::OnBannerAdLoadFailedEvent(const std::string&, const platform::AdError&) {}
void AdsManager::OnBannerAdClickedEvent(const std::string&, const platform::AdInfo&) {
  // A click can open a page outside the game, and the flag keeps the return from being met with an
  // app-open ad.
  chk() = true;
}
void AdsManager::OnBannerAdRevenuePaidEvent(const std::string&, const platform::AdInfo&) {}

void AdsManager::InitializeMRecAds() {
  listen(AdFormat::MRec, AdEvent::Loaded, [](AdsManager& m, const AdNotification& n) {
    m.OnMRecAdLoadedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::MRec, AdEvent::LoadFailed, [](AdsManager& m, const AdNotification& n) {
    m.OnMRecAdLoadFailedEvent(n.ad_unit_id, n.error);
  });
  listen(AdFormat::MRec, AdEvent::Clicked, [](AdsManager& m, const AdNotification& n) {
    m.OnMRecAdClickedEvent(n.ad_unit_id, n.info);
  });
  listen(AdFormat::MRec, AdEvent::RevenuePaid, [](AdsManager& m, const AdNotification& n) {
    m.OnMRecAdRevenuePaidEvent(n.ad_unit_id, n.info);
  });
  platform::AdMediation* ads = sdk();
  if (ads && online()) ads->create_mrec(MRecAdUnitId, 0, 56);
}

void AdsManager::ShowNative() {
  if (!online() || !accepted()) return;
  if (platform::AdMediation* ads = sdk()) ads->show_mrec(MRecAdUnitId);
  log("ShowNative");
}

void AdsManager::HideNative() {
  if (platform::AdMediation* ads = sdk()) ads->hide_mrec(MRecAdUnitId);
  log("NoNative");
}

void AdsManager::OnMRecAdLoadedEvent(const std::string&, const platform::AdInfo&) {}
void AdsManager::OnMRecAdLoadFailedEvent(const std::string&, const platform::AdError&) {}
void AdsManager::OnMRecAdClickedEvent(const std::string&, const platform::AdInfo&) {
  chk() = true;
}
void AdsManager::OnMRecAdRevenuePaidEvent(const std::string&, const platform::AdInfo&) {}

// ---- The Android notice

void AdsManager::MyShowToastMethod() {
  auto* services = world().find_service<platform::PlatformServices>();
  if (!services || !services->android || !services->android->is_android()) return;
  // The player reads it: in the player's language.
  showToastOnUiThread(std::string(world().service<engine::Locale>().text(kNoRewardedNotice)));
}

void AdsManager::showToastOnUiThread(const std::string& text) {
  auto* services = world().find_service<platform::PlatformServices>();
  platform::AndroidBridge* activity = services ? services->android : nullptr;
  if (!activity) return;
  {
    // The text and the activity are read on the UI thread, so both are written under the lock. The
    // block ends before the hand-over, so showToast can take the lock even if the bridge runs it
    // immediately.
    std::lock_guard lock(toast_lock_);
    toastString = text;
    currentActivity = activity;
  }
  // The bridge stops its UI thread before the world (and so this manager) goes.
  activity->run_on_ui_thread([this] { showToast(); });
}

void AdsManager::showToast() {
  log("Running on UI thread");
  std::string text;
  platform::AndroidBridge* activity = nullptr;
  {
    // Copies are taken so that the lock is not held during the platform call. If two notices are
    // requested before the first runs, both show the later text.
    std::lock_guard lock(toast_lock_);
    text = toastString;
    activity = currentActivity;
  }
  if (activity) activity->show_toast(text);
}

// ---- Pause and resume

void AdsManager::on_app_pause(bool paused) {
  log("IN pause");
  log(chk() ? "true" : "false");
  if (chk()) {
    ++i;
    if (i == 2) {
      log("NoOpenad");
      chk() = false;
      i = 0;
    }
    return;
  }
  // Until an AppOpenManager has been created a resume writes nothing beyond the two lines above;
  // after that, app-open advertisements go on whatever scene is loaded.
  if (paused || !ServicesProcessState::of(world()).AppOpenManager.created || !accepted()) return;
  log("ShowOpenAd");
  AppOpenManager::ShowAdIfReady(world());
}
