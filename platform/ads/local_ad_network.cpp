/*
 * Simulates an ad SDK as a state machine driven by its own clock. A load or create call marks a
 * unit as loading with a due time; advance moves the clock, and finish_load settles the due units
 * by connection and fill. A full-screen show uses up the unit's readiness and holds the screen
 * through showing_ until close. Listeners hear nothing inside these calls: post and post_app_pause
 * queue the outcome, so the state has already changed when a notification is delivered.
 */
#include "platform/ads/local_ad_network.h"

#include <cmath>

#include "engine/world.h"
#include "platform/net/network.h"

namespace platform {

namespace {

// Frame times add up in binary fractions: 60 frames of 1/60 s may fall a hair short of 1 s.
constexpr double kClockSlack = 1e-9;
constexpr double kImpressionRevenue = 0.01;
constexpr const char* kNetworkName = "local";

}  // namespace

LocalAdNetwork::LocalAdNetwork(engine::World& world) : engine::Service(world) {}

void LocalAdNetwork::register_automation(Automation& automation) {
  automation.set_ad_hook(this);
  // Without a choice from the driver the current rate stays; with one, set_fill also restarts the
  // tally.
  if (const std::optional<bool> fill = automation.ad_fill()) set_fill(*fill);
}

void LocalAdNetwork::set_fill_rate(double rate) {
  // Written as a negation to catch NaN: NaN >= 0 is false, so it becomes 0, whereas `rate < 0`
  // would let it through.
  if (!(rate >= 0)) rate = 0;
  if (rate > 1) rate = 1;
  fill_rate_ = rate;
  fill_tally_ = 0;
}

// Adds the rate per finished load and succeeds each time the sum reaches 1. At 0.25 the tally runs
// 0.25, 0.5, 0.75, 1, so the fourth load fills and the tally is back at 0. The slack matters for
// rates such as 0.1, where ten additions end just below 1 and the tenth load would otherwise miss
// its turn.
bool LocalAdNetwork::fill_next() {
  fill_tally_ += fill_rate_;
  if (fill_tally_ + kClockSlack < 1) return false;
  fill_tally_ -= 1;
  return true;
}

bool LocalAdNetwork::online() const {
  return !network_ || network_->is_online();
}

void LocalAdNetwork::advance(double real_seconds) {
  // The negated test drops NaN along with zero and negative steps, so the clock never runs
  // backwards. An infinite step would leave the clock at infinity, with no later due time meaning
  // anything.
  if (!(real_seconds > 0) || !std::isfinite(real_seconds)) return;
  clock_ += real_seconds;
  // finish_load only changes the unit in hand and queues notifications: the map stays as it is.
  for (auto& [key, unit] : units_)
    if (unit.loading && clock_ + kClockSlack >= unit.load_done_at) finish_load(key, unit);
  // paid_ keeps this to one payment per show, as the condition on time stays true afterwards.
  // Shown at clock 12, the video pays on the first advance that reaches 17 and then stays on
  // screen until it is closed.
  if (showing_ == Showing::Rewarded && !paid_ &&
      clock_ + kClockSlack >= shown_at_ + kRewardedSeconds) {
    paid_ = true;
    post(AdFormat::Rewarded, AdEvent::RewardReceived, showing_unit_, {}, {"coins", 1});
  }
}

double LocalAdNetwork::rewarded_seconds_left() const {
  if (showing_ != Showing::Rewarded || paid_) return 0;
  const double left = shown_at_ + kRewardedSeconds - clock_;
  return left > 0 ? left : 0;
}

// ---- Loading

void LocalAdNetwork::load(AdFormat format, const std::string& unit) {
  Unit& u = units_[{format, unit}];
  // A repeated request keeps the first due time instead of pushing it back.
  if (u.loading || u.ready) return;
  u.loading = true;
  u.load_done_at = clock_ + kLoadSeconds;
}

bool LocalAdNetwork::ready(AdFormat format, const std::string& unit) const {
  auto it = units_.find({format, unit});
  return it != units_.end() && it->second.ready;
}

void LocalAdNetwork::finish_load(const UnitKey& key, Unit& unit) {
  const bool view = key.first == AdFormat::Banner || key.first == AdFormat::MRec;
  unit.loading = false;
  AdError error;
  // The connection is checked first, so a load that ends offline leaves the fill tally untouched.
  if (!online())
    error = {kErrorOffline, "no connection"};
  else if (!fill_next())
    error = {kErrorNoFill, "no fill"};
  if (error.code != 0) {
    post(key.first, AdEvent::LoadFailed, key.second, error);
    if (view) {
      // A banner or rectangle keeps trying by itself, as a view that refreshes.
      unit.loading = true;
      // Counted from the clock after the whole step, not from the missed due time. A load due at 1
      // that fails in a single advance to 30 is tried next at 40, so one large step gives one
      // attempt per unit.
      unit.load_done_at = clock_ + kAdViewRetrySeconds;
    }
    return;
  }
  unit.ready = true;
  post(key.first, AdEvent::Loaded, key.second);
  // A view asked to show before it had loaded earns its impression now; set_view_shown covers the
  // opposite order.
  if (view && unit.shown)
    post(key.first, AdEvent::RevenuePaid, key.second, {}, {}, kImpressionRevenue);
}

void LocalAdNetwork::initialize() {
  world().main_queue().post([this] { deliver_initialized(); });
}

void LocalAdNetwork::load_interstitial(const std::string& u) {
  load(AdFormat::Interstitial, u);
}
bool LocalAdNetwork::is_interstitial_ready(const std::string& u) const {
  return ready(AdFormat::Interstitial, u);
}
void LocalAdNetwork::show_interstitial(const std::string& u) {
  show(AdFormat::Interstitial, Showing::Interstitial, u);
}

void LocalAdNetwork::load_rewarded(const std::string& u) {
  load(AdFormat::Rewarded, u);
}
bool LocalAdNetwork::is_rewarded_ready(const std::string& u) const {
  return ready(AdFormat::Rewarded, u);
}
void LocalAdNetwork::show_rewarded(const std::string& u) {
  show(AdFormat::Rewarded, Showing::Rewarded, u);
}

void LocalAdNetwork::load_app_open(const std::string& u) {
  load(AdFormat::AppOpen, u);
}
bool LocalAdNetwork::is_app_open_ready(const std::string& u) const {
  return ready(AdFormat::AppOpen, u);
}
void LocalAdNetwork::show_app_open(const std::string& u) {
  show(AdFormat::AppOpen, Showing::AppOpen, u);
}

// ---- Full-screen advertisements

void LocalAdNetwork::show(AdFormat format, Showing kind, const std::string& unit) {
  // An open advertiser page refuses the show too, since the app is already paused and the two
  // pause and resume pairs would overlap. The refused unit keeps its readiness.
  if (showing_ != Showing::None || away_) {
    post(format, AdEvent::DisplayFailed, unit, {kErrorAlreadyShowing, "another ad is showing"});
    return;
  }
  if (!ready(format, unit)) {
    post(format, AdEvent::DisplayFailed, unit, {kErrorNotReady, "ad not ready"});
    return;
  }
  // Must be cleared for the next round: load ignores a unit that is still ready.
  units_[{format, unit}].ready = false;
  showing_ = kind;
  showing_format_ = format;
  showing_unit_ = unit;
  shown_at_ = clock_;
  paid_ = false;
  post(format, AdEvent::Displayed, unit);
  post(format, AdEvent::RevenuePaid, unit, {}, {}, kImpressionRevenue);
  post_app_pause(true);
}

void LocalAdNetwork::watch_to_end() {
  if (showing_ == Showing::None) return;
  // Paid before close, so the reward is queued ahead of Hidden.
  if (showing_ == Showing::Rewarded && !paid_) {
    paid_ = true;
    post(AdFormat::Rewarded, AdEvent::RewardReceived, showing_unit_, {}, {"coins", 1});
  }
  close();
}

void LocalAdNetwork::close() {
  // Stops a second close from queuing another Hidden and a resume with no pause before it.
  if (showing_ == Showing::None) return;
  showing_ = Showing::None;
  paid_ = false;
  post(showing_format_, AdEvent::Hidden, showing_unit_);
  post_app_pause(false);
}

void LocalAdNetwork::click() {
  if (showing_ == Showing::None) return;
  post(showing_format_, AdEvent::Clicked, showing_unit_);
}

// ---- Banner and rectangle

void LocalAdNetwork::create_view(AdFormat format, const std::string& unit, AdRect rect) {
  Unit& u = units_[{format, unit}];
  u.rect = rect;
  if (format == AdFormat::Banner)
    banner_unit_ = unit;
  else
    mrec_unit_ = unit;
  // Creating the same unit again moves it and makes it the current view, but keeps its load, retry
  // and shown state.
  if (u.created) return;
  u.created = true;
  u.loading = true;
  u.load_done_at = clock_ + kLoadSeconds;
}

void LocalAdNetwork::set_view_shown(AdFormat format, const std::string& unit, bool shown) {
  auto it = units_.find({format, unit});
  // A show request before creation is dropped, not remembered.
  if (it == units_.end() || !it->second.created) return;
  Unit& u = it->second;
  const bool was = u.shown;
  u.shown = shown;
  // Pays only on the change from hidden to shown, so repeated shows earn nothing, while a hide
  // followed by a show pays again.
  if (shown && !was && u.ready)
    post(format, AdEvent::RevenuePaid, unit, {}, {}, kImpressionRevenue);
}

bool LocalAdNetwork::view_visible(AdFormat format) const {
  const std::optional<std::string>& unit = format == AdFormat::Banner ? banner_unit_ : mrec_unit_;
  if (!unit) return false;
  auto it = units_.find({format, *unit});
  return it != units_.end() && it->second.created && it->second.ready && it->second.shown;
}

bool LocalAdNetwork::banner_visible() const {
  return view_visible(AdFormat::Banner);
}
bool LocalAdNetwork::mrec_visible() const {
  return view_visible(AdFormat::MRec);
}

AdRect LocalAdNetwork::banner_rect() const {
  // Centred: (1280 - 320) / 2 puts the left edge at 480 and the right edge at 800.
  return {(kScreenWidth - kBannerWidth) / 2, 0, kBannerWidth, kBannerHeight};
}

AdRect LocalAdNetwork::mrec_rect() const {
  if (mrec_unit_) {
    auto it = units_.find({AdFormat::MRec, *mrec_unit_});
    if (it != units_.end()) return it->second.rect;
  }
  return {0, 0, kMRecWidth, kMRecHeight};
}

void LocalAdNetwork::create_banner(const std::string& u, BannerPosition) {
  // TopCenter is the only position there is.
  create_view(AdFormat::Banner, u, banner_rect());
}
void LocalAdNetwork::show_banner(const std::string& u) {
  set_view_shown(AdFormat::Banner, u, true);
}
void LocalAdNetwork::hide_banner(const std::string& u) {
  set_view_shown(AdFormat::Banner, u, false);
}

void LocalAdNetwork::create_mrec(const std::string& u, float x, float y) {
  create_view(AdFormat::MRec, u, {x, y, kMRecWidth, kMRecHeight});
}
void LocalAdNetwork::show_mrec(const std::string& u) {
  set_view_shown(AdFormat::MRec, u, true);
}
void LocalAdNetwork::hide_mrec(const std::string& u) {
  set_view_shown(AdFormat::MRec, u, false);
}

void LocalAdNetwork::click_view(AdFormat format) {
  // view_visible also guarantees that the format's unit is set, which the dereference below relies
  // on.
  if (!view_visible(format) || away_ || showing_ != Showing::None) return;
  post(format, AdEvent::Clicked, format == AdFormat::Banner ? *banner_unit_ : *mrec_unit_);
  away_ = true;
  post_app_pause(true);
}

void LocalAdNetwork::click_banner() {
  click_view(AdFormat::Banner);
}
void LocalAdNetwork::click_mrec() {
  click_view(AdFormat::MRec);
}

void LocalAdNetwork::come_back() {
  // Without a click that left the app there is no pause to match, so no resume may be sent.
  if (!away_) return;
  away_ = false;
  post_app_pause(false);
}

// ---- Delivery

void LocalAdNetwork::post(AdFormat format, AdEvent event, const std::string& unit, AdError error,
                          AdReward reward, double revenue) {
  AdNotification n;
  n.format = format;
  n.event = event;
  n.ad_unit_id = unit;
  n.info.ad_unit_id = unit;
  n.info.format = format;
  n.info.network_name = kNetworkName;
  n.info.revenue = revenue;
  n.error = std::move(error);
  n.reward = std::move(reward);
  // The queue belongs to the world that owns this service: a task never outlives us.
  world().main_queue().post([this, n = std::move(n)] { deliver(n); });
}

void LocalAdNetwork::post_app_pause(bool paused) {
  // Shares the queue with the notifications, so in show the game hears Displayed before the pause.
  engine::World* w = &world();
  w->main_queue().post([w, paused] { w->send_app_pause(paused); });
}

}  // namespace platform
