#pragma once
// The ad-mediation layer: what the game asks of an advertising SDK, and the notifications the
// SDK sends back. LocalAdNetwork (platform/ads/local_ad_network.h) is the one we ship; tests
// script FakeAds (platform/ads/fake_ads.h).
//
// Every operation takes the ad unit identifier of its format. All calls are made on the main
// thread. Notifications are delivered on the main thread too: an implementation queues them on
// the world's main queue (or, for a test fake, delivers them when the test says so), never
// from inside the call that caused them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner, MRec, AppOpen };

// What happened to an advertisement. Full-screen formats (interstitial, rewarded, app-open) send
// all but RewardReceived, which only rewarded videos send; banners and rectangles send Loaded,
// LoadFailed, Clicked and RevenuePaid.
enum class AdEvent {
  Loaded,
  LoadFailed,
  DisplayFailed,
  Displayed,
  Clicked,
  Hidden,  // closed by the player
  RewardReceived,
  RevenuePaid
};

enum class BannerPosition { TopCenter };

// "interstitial", "rewarded", "banner", "mrec", "app-open".
const char* to_string(AdFormat format);
// "loaded", "load failed", "display failed", "displayed", "clicked", "hidden",
// "reward received", "revenue paid".
const char* to_string(AdEvent event);

// The SDK's record about one advertisement.
struct AdInfo {
  std::string ad_unit_id;
  AdFormat format = AdFormat::Interstitial;
  std::string network_name;
  double revenue = 0;  // in the account's currency, for RevenuePaid; 0 otherwise
};

// Why a load or a display failed.
struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

struct AdNotification {
  AdFormat format = AdFormat::Interstitial;
  AdEvent event = AdEvent::Loaded;
  std::string ad_unit_id;
  AdInfo info;
  AdError error;    // LoadFailed, DisplayFailed
  AdReward reward;  // RewardReceived
};

class AdMediation {
 public:
  using SubscriptionId = std::uint64_t;
  using InitializedHandler = std::function<void()>;
  using Handler = std::function<void(const AdNotification&)>;

  AdMediation() = default;
  AdMediation(const AdMediation&) = delete;
  AdMediation& operator=(const AdMediation&) = delete;
  virtual ~AdMediation() = default;

  // ---- Start-up. The SDK-initialised notification follows initialize().
  virtual void set_sdk_key(const std::string& key) = 0;
  virtual void initialize() = 0;

  // ---- Full-screen formats. A load ends in Loaded or LoadFailed; a show of a ready unit in
  // Displayed (the app then goes to the background) and later Hidden, of a unit that is not
  // ready in DisplayFailed. Showing uses the advertisement up: the unit is not ready afterwards.
  virtual void load_interstitial(const std::string& ad_unit_id) = 0;
  virtual bool is_interstitial_ready(const std::string& ad_unit_id) const = 0;
  virtual void show_interstitial(const std::string& ad_unit_id) = 0;

  virtual void load_rewarded(const std::string& ad_unit_id) = 0;
  virtual bool is_rewarded_ready(const std::string& ad_unit_id) const = 0;
  virtual void show_rewarded(const std::string& ad_unit_id) = 0;

  virtual void load_app_open(const std::string& ad_unit_id) = 0;
  virtual bool is_app_open_ready(const std::string& ad_unit_id) const = 0;
  virtual void show_app_open(const std::string& ad_unit_id) = 0;

  // ---- Banner and medium rectangle. Created hidden; they load themselves. Show and hide of one
  // that was never created do nothing.
  virtual void create_banner(const std::string& ad_unit_id, BannerPosition position) = 0;
  virtual void show_banner(const std::string& ad_unit_id) = 0;
  virtual void hide_banner(const std::string& ad_unit_id) = 0;

  // (x, y): its top-left corner in the SDK's screen units (a 1280x720 landscape screen).
  virtual void create_mrec(const std::string& ad_unit_id, float x, float y) = 0;
  virtual void show_mrec(const std::string& ad_unit_id) = 0;
  virtual void hide_mrec(const std::string& ad_unit_id) = 0;

  // ---- Notifications. A handler stays subscribed until unsubscribed; handlers of one
  // notification run in the order they subscribed. A handler may subscribe or unsubscribe
  // (itself too) while it runs: what it adds hears only later notifications, what it removes
  // is not called again.
  SubscriptionId subscribe_initialized(InitializedHandler handler);
  SubscriptionId subscribe(AdFormat format, AdEvent event, Handler handler);
  void unsubscribe(SubscriptionId id);

 protected:
  // Calls the handlers now. Main thread only.
  void deliver_initialized();
  void deliver(const AdNotification& notification);

 private:
  struct Subscription {
    SubscriptionId id = 0;
    bool initialized = false;  // an SDK-initialised handler, else one for (format, event)
    AdFormat format = AdFormat::Interstitial;
    AdEvent event = AdEvent::Loaded;
    Handler handler;
    InitializedHandler on_initialized;
  };
  bool subscribed(SubscriptionId id) const;

  std::vector<Subscription> subscriptions_;
  SubscriptionId next_id_ = 1;
};

}  // namespace platform
