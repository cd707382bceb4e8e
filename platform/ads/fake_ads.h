#pragma once
// A scripted ad-mediation SDK for tests: it records every call, and the test decides what the
// SDK "does": which formats are ready, how loads end and which notifications arrive. Nothing
// happens on its own and nothing is queued: finish_load, fire and fire_initialized deliver at
// once, on the test's (main) thread.
//
// Readiness is kept per format; unit identifiers are only recorded (in `calls`), so a test can
// check that the right unit was asked for.

#include <map>
#include <string>
#include <vector>

#include "platform/ads/ad_mediation.h"

namespace platform {

class FakeAds : public AdMediation {
 public:
  // Every operation called, oldest first, one line each:
  //   "set_sdk_key K", "initialize", "load F U", "show F U" (F as to_string(AdFormat)),
  //   "create_banner U top-centre", "show_banner U", "hide_banner U",
  //   "create_mrec U X Y" (X, Y as whole numbers), "show_mrec U", "hide_mrec U".
  // Readiness questions are not recorded.
  std::vector<std::string> calls;

  // How many loads / shows of `format` were asked for so far.
  int loads(AdFormat format) const;
  int shows(AdFormat format) const;

  // Readiness the SDK reports from now on. A show of the format makes it not ready.
  void set_ready(AdFormat format, bool ready);
  bool ready(AdFormat format) const;

  // Ends a load of `format`: on success the format becomes ready and Loaded is delivered,
  // otherwise LoadFailed (readiness unchanged). Works whether or not a load was asked for.
  void finish_load(AdFormat format, bool success);
  // Delivers one notification of `format` with the unit last used for that format.
  void fire(AdFormat format, AdEvent event);
  void fire_initialized() { deliver_initialized(); }

  // Whether the last show / hide request for the banner, the rectangle, was a show.
  bool banner_shown() const { return banner_shown_; }
  bool mrec_shown() const { return mrec_shown_; }

  void set_sdk_key(const std::string& key) override;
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
  void load(AdFormat format, const std::string& unit);
  void show(AdFormat format, const std::string& unit);

  std::map<AdFormat, bool> ready_;
  std::map<AdFormat, int> loads_;
  std::map<AdFormat, int> shows_;
  std::map<AdFormat, std::string> units_;
  bool banner_shown_ = false;
  bool mrec_shown_ = false;
};

}  // namespace platform
