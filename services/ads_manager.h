#pragma once
// All of the game's advertising goes through the one AdsManager, which lives for the whole run
// of the app: it starts the ad-mediation SDK when the device is online, keeps an interstitial
// and a rewarded video loaded (a failed load is tried again after 2, 4, 8 ... 64 s of scaled
// time), keeps the banner at the top centre, shows and hides the medium rectangle (the game's
// "native"), tells an Android player when no rewarded video is there, and decides on every
// return from the background whether the app-open advertisement may be shown: not when one of
// our own advertisements took the app away.
//
// Nothing is asked of the SDK before the player has accepted the privacy policy, whose text
// says that the game shows advertisements: the start waits for the answer and runs in the frame
// the policy is accepted, as it would have at the start. A reset deletes the answer: until it is
// given again no advertisement is loaded or shown and the banner is hidden; given again, the
// banner comes back and the loads start over.
//
// Everything here runs on the main thread, SDK notifications included (the SDK queues them),
// except showToast, which runs on the Android UI thread.
//
// Game code reaches the one live manager through the process state, and finds none in tests
// and in scenes started without the main menu:
//   if (AdsManager* ads = ServicesProcessState::of(world()).AdsManager.instance.get())
//     ads->ShowRewardedAd(...);
// The SDK, the network and the Android bridge come from platform::PlatformServices, looked up
// at each use: a missing one makes the operation do nothing (as being offline would, for the
// network).

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/component.h"
#include "platform/ads/ad_mediation.h"

namespace platform {
class AndroidBridge;
}  // namespace platform

class AdsManager : public engine::Component {
 public:
  // A callback with no arguments and no result; it may be empty.
  using Callback = std::function<void()>;

  // The reward callback given with the last rewarded video shown; never cleared.
  Callback CallBack;
  // The close callback of the last interstitial request made while online; never cleared.
  Callback InGameAdCallBack;

  // Scene values: the account's SDK key and the ad unit of each format. Never logged.
  std::string sdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string RewardedInterstitialAdUnitId = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";
  std::string BannerAdUnitId;
  std::string MRecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";
  // Set in the scene; nothing reads it.
  bool checkconn = false;

 private:
  // Whether we last asked the SDK to show (true) or hide (false) the banner.
  bool isBannerShowing = false;
  // Unused.
  bool isMRecShowing = false;
  // Consecutive load failures of each format since its last successful load. The
  // rewarded-interstitial format is never set up, so its counter stays 0.
  int32_t interstitialRetryAttempt = 0;
  int32_t rewardedRetryAttempt = 0;
  int32_t rewardedInterstitialRetryAttempt = 0;
  // Pause and resume events counted while chk (ServicesProcessState's AdsManager.chk) is set.
  int32_t i = 0;
  // The notice waiting for the Android UI thread and the activity (bridge) that shows it.
  // Written on the main thread, read on the UI thread: both under toast_lock_.
  std::string toastString;
  platform::AndroidBridge* currentActivity = nullptr;

 public:
  // If online: `callback` replaces InGameAdCallBack (even when none is ready); if an
  // interstitial is ready, sets chk and shows it, and `callback` runs when it is closed.
  // Offline, or before the policy is accepted: nothing. Never requests a load.
  void ShowInterstitial(Callback callback);
  // If online, the policy accepted and a rewarded video ready: sets chk, `callback` replaces
  // CallBack, shows the video; `callback` runs when the SDK reports the reward (not on close or a
  // display failure). Otherwise logs "RewardedNotLoaded" and, on Android, shows the notice; the
  // callback never runs and no load is requested.
  void ShowRewardedAd(Callback callback);
  // Whether the SDK reports the interstitial unit ready.
  bool IsInterLoaded();
  // Ask for a load of that format if online, the policy accepted and none ready. Also the
  // delayed retries, by name ("LoadInterstitial", "LoadRewardedAd").
  void LoadInterstitial();
  void LoadRewardedAd();
  // Online with the policy accepted: shows the rectangle and logs "ShowNative". Else nothing.
  void ShowNative();
  // Hides the rectangle and logs "NoNative", online or not.
  void HideNative();
  // Shows the banner (logging "show banner") if we last hid it, else hides it; then flips
  // isBannerShowing.
  void ToggleBannerVisibility();
  // On Android: the notice "Rewarded Video Not Loaded! Please Try Again Later". Elsewhere
  // nothing.
  void MyShowToastMethod();

 protected:
  // A second copy destroys its whole object at once; the first becomes the process state's
  // `instance` and survives every scene load.
  void on_created() override;
  // Once the policy is accepted: offline, logs "Check internet connection" and stays idle for the
  // run; online, starts the SDK.
  void on_start() override;
  // Follows the player's answer to the privacy policy (see above).
  void on_frame() override;
  void on_app_pause(bool paused) override;
  void on_destroy() override;

 private:
  // ServicesProcessState's AdsManager.chk, set when one of our own advertisements is taking the app
  // to the background (a full-screen one is shown, or one is clicked): while it is set, the next
  // pause and the next resume are absorbed, with no app-open advertisement; the second clears it.
  bool& chk() const;
  platform::AdMediation* sdk() const;
  bool online() const;
  // "PrivacyPolicy" is 1.
  bool accepted() const;
  // The start proper: once per run, the first time the policy is found accepted.
  void StartAds();
  // The answer was withdrawn (a reset), or given again after that.
  void WithholdAds();
  void ResumeAds();
  // Subscribes `handler` to one notification; it stops running once this manager is gone.
  template <class F>
  void listen(platform::AdFormat format, platform::AdEvent event, F handler);

  void OnSdkInitializedEvent();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void InitializeMRecAds();
  // Waits 2^min(6, counter) s of scaled time, then calls `method` by name.
  void RetryLater(int32_t& counter, const char* method);

  void OnInterstitialLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnInterstitialFailedEvent(const std::string& adUnitId, const platform::AdError& errorInfo);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId,
                                        const platform::AdError& errorInfo,
                                        const platform::AdInfo& adInfo);
  void OnInterstitialDismissedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, const platform::AdError& errorInfo);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                        const platform::AdError& errorInfo,
                                        const platform::AdInfo& adInfo);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                       const platform::AdReward& reward,
                                       const platform::AdInfo& adInfo);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

  void OnBannerAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const platform::AdError& errorInfo);
  void OnBannerAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

  void OnMRecAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnMRecAdLoadFailedEvent(const std::string& adUnitId, const platform::AdError& errorInfo);
  void OnMRecAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
  void OnMRecAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

  // Main thread: records the text and the activity, then hands showToast to the UI thread.
  void showToastOnUiThread(const std::string& text);
  // Android UI thread: logs "Running on UI thread" and shows the recorded text.
  void showToast();

  // The answer as the last frame saw it; whether StartAds has run; whether the SDK said it is up.
  bool accepted_ = false;
  bool started_ = false;
  bool sdk_ready_ = false;

  std::mutex toast_lock_;
  // The SDK this manager subscribed to, for unsubscribing when it goes.
  platform::AdMediation* subscribed_sdk_ = nullptr;
  std::vector<platform::AdMediation::SubscriptionId> subscriptions_;
};
