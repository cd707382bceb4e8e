#pragma once
// The ad network we ship: advertisements made up on the spot, so the game's whole ad flow runs
// on a desktop with no account and no connection to anyone.
//
// - Loads take kLoadSeconds of real time and then succeed by the fill rate (100 % unless set;
//   decided by a running tally, not by chance, so runs repeat exactly). A load that ends while
//   the machine is offline fails. A load asked for while one of that unit is under way, or
//   while the unit is ready, is ignored.
// - Showing a ready full-screen advertisement covers the screen and sends the game an app pause,
//   as a phone does when another activity comes to the front; closing it sends the resume.
//   A rewarded video pays (RewardReceived) once it has run kRewardedSeconds; closed earlier it
//   pays nothing.
// - A click on the banner or the rectangle takes the player to the advertiser's page: an app
//   pause, and the resume once the player comes back (come_back). A click on a full-screen
//   advertisement only reports the click: the app is in the background already.
// - The banner is a kBannerWidth x kBannerHeight strip at the top centre, the rectangle a
//   kMRecWidth x kMRecHeight box at the place it was created, both in the SDK's screen units of
//   a kScreenWidth x kScreenHeight landscape screen. Each loads itself once created (failed
//   loads are tried again every kAdViewRetrySeconds) and shows while loaded and asked to show.
//
// Notifications, pauses and resumes go through the world's main queue, in the order they
// happen, so they reach the game on the main thread and in that order.
//
// Time: the network keeps its own clock, moved only by advance(). The headless runner and the
// desktop shell call advance() with the frame time on every pass of their loop, also while
// the app is in the background (no game frame runs then, yet a rewarded video counts down and
// loads complete). They also drain the main queue while in the background, which is how the
// resume after an advertisement reaches the game. Tests call advance() themselves.
//
// Reach it as `world.service<platform::LocalAdNetwork>()`; the bootstrap points
// PlatformServices::ads at it and registers it as the driver's AdAutomation.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/service.h"
#include "platform/ads/ad_mediation.h"
#include "platform/automation.h"

namespace platform {

class Network;

// A rectangle in the SDK's screen units (origin top-left, y down).
struct AdRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const {
    return px >= x && px <= x + w && py >= y && py <= y + h;
  }
};

class LocalAdNetwork : public engine::Service, public AdMediation, public AdAutomation {
 public:
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kRewardedSeconds = 5.0;
  static constexpr double kAdViewRetrySeconds = 10.0;
  static constexpr float kScreenWidth = 1280, kScreenHeight = 720;
  static constexpr float kBannerWidth = 320, kBannerHeight = 50;
  static constexpr float kMRecWidth = 300, kMRecHeight = 250;
  // Error codes of LoadFailed and DisplayFailed.
  static constexpr int kErrorNoFill = 204;
  static constexpr int kErrorOffline = -1009;
  static constexpr int kErrorNotReady = -24;
  static constexpr int kErrorAlreadyShowing = -23;

  enum class Showing { None, Interstitial, Rewarded, AppOpen };

  explicit LocalAdNetwork(engine::World& world);

  // Where loads ask whether the machine is online; null (the default) counts as online. The
  // network must outlive this service or be unset first.
  void set_network(const Network* network) { network_ = network; }

  // Registers this network as the driver's hand on the advertisements and takes over the fill
  // the driver may have set before. The owner clears the hook before this service goes.
  void register_automation(Automation& automation);

  // Moves the network's clock on by `real_seconds` (frame time, unscaled; bad values count as
  // 0): loads under way and a rewarded video's countdown advance. Main thread.
  void advance(double real_seconds);
  double clock() const { return clock_; }

  // The share of loads that succeed, 0..1 (clamped; NaN counts as 0).
  void set_fill_rate(double rate);
  double fill_rate() const { return fill_rate_; }

  // ---- What the shell draws.
  Showing showing_ad() const { return showing_; }
  // Seconds until a showing rewarded video pays; 0 once it has paid or when none shows.
  double rewarded_seconds_left() const;
  bool rewarded_paid() const { return showing_ == Showing::Rewarded && paid_; }
  bool banner_visible() const;
  bool mrec_visible() const;
  AdRect banner_rect() const;
  AdRect mrec_rect() const;
  // The player is on an advertiser's page after clicking the banner or the rectangle.
  bool away() const { return away_; }

  // ---- What the player does (the shell's taps, tests).
  void click_banner();
  void click_mrec();
  // Back from the advertiser's page: the app resumes. Does nothing unless away.
  void come_back();

  // ---- AdAutomation: the driver's `ads fill`, `ad watch`, `ad close`, `ad click`.
  void set_fill(bool fill) override { set_fill_rate(fill ? 1.0 : 0.0); }
  bool showing() const override { return showing_ != Showing::None; }
  // Pays a rewarded video that has not paid yet, then closes.
  void watch_to_end() override;
  void close() override;
  void click() override;

  // ---- AdMediation.
  // The local network has no accounts: any key will do.
  void set_sdk_key(const std::string&) override {}
  void initialize() override;
  void load_interstitial(const std::string& ad_unit_id) override;
  bool is_interstitial_ready(const std::string& ad_unit_id) const override;
  void show_interstitial(const std::string& ad_unit_id) override;
  void load_rewarded(const std::string& ad_unit_id) override;
  bool is_rewarded_ready(const std::string& ad_unit_id) const override;
  void show_rewarded(const std::string& ad_unit_id) override;
  void load_app_open(const std::string& ad_unit_id) override;
  bool is_app_open_ready(const std::string& ad_unit_id) const override;
  void show_app_open(const std::string& ad_unit_id) override;
  void create_banner(const std::string& ad_unit_id, BannerPosition position) override;
  void show_banner(const std::string& ad_unit_id) override;
  void hide_banner(const std::string& ad_unit_id) override;
  void create_mrec(const std::string& ad_unit_id, float x, float y) override;
  void show_mrec(const std::string& ad_unit_id) override;
  void hide_mrec(const std::string& ad_unit_id) override;

 private:
  using UnitKey = std::pair<AdFormat, std::string>;
  struct Unit {
    bool created = false;  // banner and rectangle: create_* was called
    bool loading = false;
    double load_done_at = 0;
    bool ready = false;  // loaded and not yet shown (for a view: loaded)
    bool shown = false;  // banner and rectangle: the last request was a show
    AdRect rect;         // banner and rectangle
  };

  void load(AdFormat format, const std::string& unit);
  bool ready(AdFormat format, const std::string& unit) const;
  void show(AdFormat format, Showing kind, const std::string& unit);
  void create_view(AdFormat format, const std::string& unit, AdRect rect);
  void set_view_shown(AdFormat format, const std::string& unit, bool shown);
  bool view_visible(AdFormat format) const;
  void finish_load(const UnitKey& key, Unit& unit);
  bool fill_next();
  void click_view(AdFormat format);
  bool online() const;

  // Queues a notification (or the app's pause / resume) for the main thread.
  void post(AdFormat format, AdEvent event, const std::string& unit, AdError error = {},
            AdReward reward = {}, double revenue = 0);
  void post_app_pause(bool paused);

  const Network* network_ = nullptr;
  double clock_ = 0;
  double fill_rate_ = 1.0;
  double fill_tally_ = 0;
  std::map<UnitKey, Unit> units_;
  // The one banner and the one rectangle on screen: the last created of each.
  std::optional<std::string> banner_unit_;
  std::optional<std::string> mrec_unit_;

  Showing showing_ = Showing::None;
  AdFormat showing_format_ = AdFormat::Interstitial;
  std::string showing_unit_;
  double shown_at_ = 0;
  bool paid_ = false;
  bool away_ = false;
};

}  // namespace platform
