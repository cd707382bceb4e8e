/*
 * Answers ad calls from per-format maps and a call log. The public load and show calls of the
 * three full-screen formats funnel into load and show, which write the log line, remember the unit
 * and raise a counter; a request alone brings no notification. The test then chooses the outcome
 * with finish_load or fire, and fire builds the notification around the remembered unit. A request
 * therefore has to come before fire if the notification is to name its unit.
 */
#include "platform/ads/fake_ads.h"

#include <cmath>

namespace platform {

namespace {

// Halves round away from zero: 2.5 gives "3" and -2.5 gives "-3".
std::string whole(float v) {
  return std::to_string(std::lround(v));
}

}  // namespace

int FakeAds::loads(AdFormat format) const {
  auto it = loads_.find(format);
  return it == loads_.end() ? 0 : it->second;
}

int FakeAds::shows(AdFormat format) const {
  auto it = shows_.find(format);
  return it == shows_.end() ? 0 : it->second;
}

void FakeAds::set_ready(AdFormat format, bool ready) {
  ready_[format] = ready;
}

bool FakeAds::ready(AdFormat format) const {
  auto it = ready_.find(format);
  return it != ready_.end() && it->second;
}

// Readiness is set before the notification goes out, so a listener that asks for it while handling
// Loaded already gets true.
void FakeAds::finish_load(AdFormat format, bool success) {
  if (success) ready_[format] = true;
  fire(format, success ? AdEvent::Loaded : AdEvent::LoadFailed);
}

void FakeAds::fire(AdFormat format, AdEvent event) {
  AdNotification n;
  n.format = format;
  n.event = event;
  // A format with no request so far gets an empty entry here, and the notification then carries an
  // empty unit id.
  n.ad_unit_id = units_[format];
  n.info.ad_unit_id = n.ad_unit_id;
  n.info.format = format;
  n.info.network_name = "fake";
  if (event == AdEvent::LoadFailed) n.error = {204, "no fill"};
  if (event == AdEvent::DisplayFailed) n.error = {-1, "display failed"};
  if (event == AdEvent::RewardReceived) n.reward = {"coins", 1};
  if (event == AdEvent::RevenuePaid) n.info.revenue = 0.01;
  deliver(n);
}

void FakeAds::set_sdk_key(const std::string& key) {
  calls.push_back("set_sdk_key " + key);
}

void FakeAds::initialize() {
  calls.push_back("initialize");
}

void FakeAds::load(AdFormat format, const std::string& unit) {
  calls.push_back(std::string("load ") + to_string(format) + " " + unit);
  units_[format] = unit;
  ++loads_[format];
}

// A show is logged and counted even when the format is not ready; no DisplayFailed follows unless
// the test fires it.
void FakeAds::show(AdFormat format, const std::string& unit) {
  calls.push_back(std::string("show ") + to_string(format) + " " + unit);
  units_[format] = unit;
  ++shows_[format];
  ready_[format] = false;
}

void FakeAds::load_interstitial(const std::string& u) {
  load(AdFormat::Interstitial, u);
}
bool FakeAds::is_interstitial_ready(const std::string&) const {
  return ready(AdFormat::Interstitial);
}
void FakeAds::show_interstitial(const std::string& u) {
  show(AdFormat::Interstitial, u);
}

void FakeAds::load_rewarded(const std::string& u) {
  load(AdFormat::Rewarded, u);
}
bool FakeAds::is_rewarded_ready(const std::string&) const {
  return ready(AdFormat::Rewarded);
}
void FakeAds::show_rewarded(const std::string& u) {
  show(AdFormat::Rewarded, u);
}

void FakeAds::load_app_open(const std::string& u) {
  load(AdFormat::AppOpen, u);
}
bool FakeAds::is_app_open_ready(const std::string&) const {
  return ready(AdFormat::AppOpen);
}
void FakeAds::show_app_open(const std::string& u) {
  show(AdFormat::AppOpen, u);
}

void FakeAds::create_banner(const std::string& u, BannerPosition) {
  calls.push_back("create_banner " + u + " top-centre");
  // Remembered for fire only: creating a view does not count in loads.
  units_[AdFormat::Banner] = u;
}
void FakeAds::show_banner(const std::string& u) {
  calls.push_back("show_banner " + u);
  banner_shown_ = true;
}
void FakeAds::hide_banner(const std::string& u) {
  calls.push_back("hide_banner " + u);
  banner_shown_ = false;
}

void FakeAds::create_mrec(const std::string& u, float x, float y) {
  calls.push_back("create_mrec " + u + " " + whole(x) + " " + whole(y));
  units_[AdFormat::MRec] = u;
}
void FakeAds::show_mrec(const std::string& u) {
  calls.push_back("show_mrec " + u);
  mrec_shown_ = true;
}
void FakeAds::hide_mrec(const std::string& u) {
  calls.push_back("hide_mrec " + u);
  mrec_shown_ = false;
}

}  // namespace platform
