#include "engine/settings.h"
#include "platform/ads/local_ad_network.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/automation.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "services/ads_manager.h"
#include "services/app_open_manager.h"
#include "services/services_process_state.h"
#include "support/world_fixture.h"

namespace {

using platform::AdEvent;
using platform::AdFormat;
using Showing = platform::LocalAdNetwork::Showing;

// Writes the app's pauses and resumes into the journal, and counts game frames.
class PauseProbe : public engine::Component {
 public:
  // The probe keeps a pointer to the fixture's journal rather than a list of its own; sharing it
  // is what makes the order of pauses and ad notifications comparable.
  explicit PauseProbe(std::vector<std::string>& journal) : journal_(&journal) {}
  int frames = 0;

 protected:
  void on_frame() override { ++frames; }
  void on_app_pause(bool paused) override { journal_->push_back(paused ? "pause" : "resume"); }

 private:
  std::vector<std::string>* journal_;
};

class LocalAdsTest : public testing_support::WorldFixture {
 protected:
  platform::Network network;
  platform::LocalAdNetwork* ads = nullptr;
  PauseProbe* probe = nullptr;

  void SetUp() override {
    accept_privacy_policy();
    network.set_override(platform::Reachability::ViaLocalNetwork);
    ads = &world.service<platform::LocalAdNetwork>();
    ads->set_network(&network);
    const AdFormat formats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner,
                                AdFormat::MRec, AdFormat::AppOpen};
    const AdEvent events[] = {AdEvent::Loaded,         AdEvent::LoadFailed, AdEvent::DisplayFailed,
                              AdEvent::Displayed,      AdEvent::Clicked,    AdEvent::Hidden,
                              AdEvent::RewardReceived, AdEvent::RevenuePaid};
    for (AdFormat f : formats)
      for (AdEvent e : events)
        ads->subscribe(f, e, [this](const platform::AdNotification& n) {
          std::string line = std::string(to_string(n.format)) + " " + to_string(n.event);
          if (n.event == AdEvent::LoadFailed || n.event == AdEvent::DisplayFailed)
            line += " " + std::to_string(n.error.code);
          EXPECT_EQ(n.info.ad_unit_id, n.ad_unit_id);
          journal.push_back(line);
        });
    ads->subscribe_initialized([this] { journal.push_back("initialized"); });
    build([&](engine::Scene&) {
      probe = &world.create_object("Probe").add_component<PauseProbe>(journal);
    });
  }

  // One pass of the headless loop: the network's clock moves on every pass; a game frame runs
  // only while the app is in front, otherwise the main queue is drained.
  void tick(double seconds) {
    // Rounds to the nearest number of frames, as the cast alone would cut off a quotient that
    // falls just short: tick(kFrame) is 1 + 0.5, cut to one pass, and tick(0) does nothing.
    const int n = static_cast<int>(seconds / kFrame + 0.5);
    for (int k = 0; k < n; ++k) {
      // The clock moves in the background as well, otherwise a video could never run out while the
      // app is paused. The state is asked for anew on each pass, so a pause or resume in the
      // middle of a tick changes how the following passes run.
      ads->advance(kFrame);
      if (world.in_background())
        world.main_queue().drain();
      else
        world.frame(kFrame);
    }
  }

  // Journal lines since `mark`, moving it on.
  std::vector<std::string> since(std::size_t& mark) {
    // With a mark of 0 the first call returns the journal from its start; a mark set to
    // journal.size() skips what came before. Calling it without using the result simply discards
    // the lines so far.
    std::vector<std::string> out(journal.begin() + static_cast<long>(mark), journal.end());
    mark = journal.size();
    return out;
  }

  // Loads one of the three full-screen formats and waits 1.1 seconds, just over the second a load
  // takes. For a banner or rectangle it would only let the time pass.
  void load_ready(AdFormat f, const std::string& unit) {
    if (f == AdFormat::Interstitial) ads->load_interstitial(unit);
    if (f == AdFormat::Rewarded) ads->load_rewarded(unit);
    if (f == AdFormat::AppOpen) ads->load_app_open(unit);
    tick(1.1);
  }
};

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(LocalAdsTest, LoadsTakeASecondOfRealTimeEvenWhileTheGameIsPaused) {
  // Game time stands still here, so a load that counted scaled time would never finish.
  world.set_time_scale(0);
  std::size_t mark = 0;
  ads->load_interstitial("i");
  ads->load_interstitial("i");  // under way already: ignored
  tick(0.9);
  EXPECT_FALSE(ads->is_interstitial_ready("i"));
  EXPECT_TRUE(since(mark).empty());
  // 0.9 + 0.15 = 1.05 seconds, just past the end of the load. The single "loaded" line below also
  // shows that the second request started nothing.
  tick(0.15);
  EXPECT_TRUE(ads->is_interstitial_ready("i"));
  EXPECT_FALSE(ads->is_interstitial_ready("other"));
  EXPECT_FALSE(ads->is_rewarded_ready("i"));  // units are per format
  EXPECT_EQ(since(mark), Lines{"interstitial loaded"});
  ads->load_interstitial("i");  // ready: ignored
  tick(2);
  EXPECT_TRUE(since(mark).empty());
}

TEST_F(LocalAdsTest, LoadsSucceedByTheFillRateAndFailOffline) {
  struct Case {
    const char* name;
    double fill;
    bool online;
    Lines expected;  // four loads in a row
  };
  const std::string ok = "rewarded loaded";
  const std::string no_fill = "rewarded load failed 204";
  const std::string offline = "rewarded load failed -1009";
  // The fill rate decides without chance: at 0.5 the loads alternate, starting with a failure.
  // Being offline overrides a full fill rate and gives its own code, -1009 instead of 204.
  const Case cases[] = {
      {"full fill", 1.0, true, {ok, ok, ok, ok}},
      {"no fill", 0.0, true, {no_fill, no_fill, no_fill, no_fill}},
      {"half fill", 0.5, true, {no_fill, ok, no_fill, ok}},
      {"offline", 1.0, false, {offline, offline, offline, offline}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ads->set_fill_rate(c.fill);
    network.set_override(c.online ? platform::Reachability::ViaCarrier
                                  : platform::Reachability::NotReachable);
    std::size_t mark = journal.size();
    Lines got;
    for (int k = 0; k < 4; ++k) {
      // A new unit for each load, since a request for a unit that is already ready is ignored and
      // would add no line.
      const std::string unit = std::string(c.name) + std::to_string(k);
      ads->load_rewarded(unit);
      tick(1.05);
      for (auto& l : since(mark)) got.push_back(l);
      // Readiness must agree with the line just received: a failed load leaves the unit not ready.
      EXPECT_EQ(ads->is_rewarded_ready(unit), got.back() == ok);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(LocalAdsTest, InitialisingReportsOnTheMainThreadLater) {
  ads->set_sdk_key("whatever");
  ads->initialize();
  EXPECT_TRUE(journal.empty());  // never from inside the call
  // One pass is enough to deliver the report.
  tick(kFrame);
  EXPECT_EQ(journal, Lines{"initialized"});
}

// ---------------------------------------------------------------------------------------------
// Full-screen advertisements

TEST_F(LocalAdsTest, AFullScreenAdvertisementTakesTheAppAwayUntilItIsClosed) {
  struct Case {
    const char* name;
    AdFormat format;
    Showing kind;
  };
  const Case cases[] = {{"interstitial", AdFormat::Interstitial, Showing::Interstitial},
                        {"app-open", AdFormat::AppOpen, Showing::AppOpen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load_ready(c.format, "u");
    std::size_t mark = journal.size();
    if (c.format == AdFormat::Interstitial)
      ads->show_interstitial("u");
    else
      ads->show_app_open("u");
    // The state changes inside the show call, before the first notification has been delivered.
    EXPECT_EQ(ads->showing_ad(), c.kind);
    EXPECT_TRUE(ads->showing());
    tick(0.5);
    const std::string f = to_string(c.format);
    // The pause comes after the notifications of the show, so a listener hears "displayed" before
    // the app goes to the background.
    EXPECT_EQ(since(mark), (Lines{f + " displayed", f + " revenue paid", "pause"}));
    EXPECT_TRUE(world.in_background());
    const int frames_before = probe->frames;
    tick(3);
    EXPECT_EQ(probe->frames, frames_before);  // no game frame runs behind it

    ads->click();  // the player is away already: only the click is reported
    tick(kFrame);
    EXPECT_EQ(since(mark), Lines{f + " clicked"});
    EXPECT_TRUE(ads->showing());

    ads->close();
    EXPECT_FALSE(ads->showing());
    tick(kFrame);
    EXPECT_EQ(since(mark), (Lines{f + " hidden", "resume"}));
    EXPECT_FALSE(world.in_background());
    // Showing uses the advertisement up; the unit has to be loaded again before it can be shown
    // once more.
    EXPECT_FALSE(ads->is_interstitial_ready("u"));
    EXPECT_FALSE(ads->is_app_open_ready("u"));
  }
}

TEST_F(LocalAdsTest, ARewardedVideoPaysOnlyWhenItRunsToTheEnd) {
  struct Case {
    const char* name;
    double watched;  // seconds before the player acts
    bool watch;      // let it run to its end (true) or press close (false)
    bool paid;
  };
  // The video lasts 5 seconds, and the reward depends on reaching that point, not on how the video
  // is left: closing at 4.9 pays nothing, closing at 5.2 pays. The last case reaches the end on
  // its own first, so watch_to_end must not pay a second time.
  const Case cases[] = {
      {"closed after 4.9 s", 4.9, false, false},
      {"closed after it ran out", 5.2, false, true},
      {"watched to the end at once", 0, true, true},
      {"watched after it paid", 6, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load_ready(AdFormat::Rewarded, "r");
    ads->show_rewarded("r");
    EXPECT_DOUBLE_EQ(ads->rewarded_seconds_left(), 5);
    // Taken after the show call, yet "rewarded displayed" is still expected below: notifications
    // are delivered by a later pass, not from inside the call.
    std::size_t mark = journal.size();
    tick(c.watched);
    if (c.watched >= 5) {
      EXPECT_TRUE(ads->rewarded_paid());
      EXPECT_TRUE(ads->showing());  // paid, but open until the player closes it
      EXPECT_EQ(ads->rewarded_seconds_left(), 0);
    } else if (c.watched > 0) {
      // tick rounds to whole frames, which can be half a frame off; the tolerance allows that and
      // one frame more. At 4.9 seconds about 0.1 is left.
      EXPECT_NEAR(ads->rewarded_seconds_left(), 5 - c.watched, 1.5 * kFrame);
    }
    if (c.watch)
      ads->watch_to_end();
    else
      ads->close();
    tick(kFrame);
    // The reward has to come before "hidden", and the resume last, so a listener knows of the
    // payment before the game runs again.
    Lines expected = {"rewarded displayed", "rewarded revenue paid", "pause"};
    if (c.paid) expected.push_back("rewarded reward received");
    expected.push_back("rewarded hidden");
    expected.push_back("resume");
    EXPECT_EQ(since(mark), expected);
    EXPECT_FALSE(world.in_background());
  }
}

TEST_F(LocalAdsTest, ShowingWhatIsNotReadyOrWhileAnotherShowsFailsWithoutAPause) {
  std::size_t mark = 0;
  // The two refusals have different codes: -24 when nothing is loaded for the unit, -23 when
  // another advertisement is on the screen.
  ads->show_interstitial("nothing");
  tick(kFrame);
  EXPECT_EQ(since(mark), Lines{"interstitial display failed -24"});
  EXPECT_FALSE(ads->showing());

  load_ready(AdFormat::Interstitial, "i");
  load_ready(AdFormat::Rewarded, "r");
  // Drops the two "loaded" lines, which are not the subject here.
  since(mark);
  ads->show_interstitial("i");
  ads->show_rewarded("r");
  tick(kFrame);
  // There is one pause only, from the interstitial; the refused video adds its failure and nothing
  // else.
  EXPECT_EQ(since(mark), (Lines{"interstitial displayed", "interstitial revenue paid", "pause",
                                "rewarded display failed -23"}));
  EXPECT_EQ(ads->showing_ad(), Showing::Interstitial);
  EXPECT_TRUE(ads->is_rewarded_ready("r"));  // still there for later
}

// ---------------------------------------------------------------------------------------------
// Banner and rectangle

TEST_F(LocalAdsTest, BannerAndRectangleSitWhereTheyWereAskedForOnceLoaded) {
  ads->create_banner("b", platform::BannerPosition::TopCenter);
  ads->create_mrec("m", 0, 56);
  // Asking before the load has finished is remembered: the banner appears by itself once loaded.
  // The unknown unit in the next call has no effect.
  ads->show_banner("b");
  ads->show_banner("never created");
  EXPECT_FALSE(ads->banner_visible());  // still loading
  std::size_t mark = 0;
  tick(1.05);
  // The banner was asked for, so its revenue follows the load at once. The rectangle is loaded but
  // hidden, and brings none yet.
  EXPECT_EQ(since(mark), (Lines{"banner loaded", "banner revenue paid", "mrec loaded"}));
  EXPECT_TRUE(ads->banner_visible());
  EXPECT_FALSE(ads->mrec_visible());  // hidden until asked
  // Centred means 480 + 320 / 2 = 640, the middle of a layout 1280 units wide. The rectangle
  // instead keeps the corner given to create_mrec, (0, 56).
  const platform::AdRect b = ads->banner_rect();
  EXPECT_EQ((std::vector<float>{b.x, b.y, b.w, b.h}), (std::vector<float>{480, 0, 320, 50}));
  const platform::AdRect m = ads->mrec_rect();
  EXPECT_EQ((std::vector<float>{m.x, m.y, m.w, m.h}), (std::vector<float>{0, 56, 300, 250}));

  ads->show_mrec("m");
  // Hiding keeps the loaded banner, so the show call further down makes it visible again without a
  // new load or a tick.
  ads->hide_banner("b");
  EXPECT_TRUE(ads->mrec_visible());
  EXPECT_FALSE(ads->banner_visible());
  ads->show_banner("b");
  EXPECT_TRUE(ads->banner_visible());
}

TEST_F(LocalAdsTest, AViewThatFindsNoFillKeepsTrying) {
  ads->set_fill(false);
  ads->create_banner("b", platform::BannerPosition::TopCenter);
  ads->show_banner("b");
  std::size_t mark = 0;
  tick(1.05);
  EXPECT_EQ(since(mark), Lines{"banner load failed 204"});
  // Nothing is created, loaded or shown again from here on: the retry comes from the network's
  // clock, and the earlier show request still holds when it succeeds.
  ads->set_fill(true);
  tick(platform::LocalAdNetwork::kAdViewRetrySeconds);
  EXPECT_EQ(since(mark), (Lines{"banner loaded", "banner revenue paid"}));
  EXPECT_TRUE(ads->banner_visible());
}

TEST_F(LocalAdsTest, AClickOnTheBannerTakesThePlayerAwayUntilTheyComeBack) {
  ads->create_banner("b", platform::BannerPosition::TopCenter);
  ads->create_mrec("m", 0, 56);
  ads->click_banner();  // not loaded yet, nothing to click
  tick(1.05);
  ads->show_banner("b");
  ads->click_mrec();  // hidden: nothing to click
  std::size_t mark = journal.size();
  tick(kFrame);
  // Shown after loading, the banner pays on being shown. The absence of a click or pause proves
  // that both early clicks did nothing.
  EXPECT_EQ(since(mark), Lines{"banner revenue paid"});

  ads->click_banner();
  // away is set within the click itself, while the journal lines and the pause follow with the
  // next pass.
  EXPECT_TRUE(ads->away());
  tick(1);
  EXPECT_EQ(since(mark), (Lines{"banner clicked", "pause"}));
  EXPECT_TRUE(world.in_background());
  ads->come_back();
  ads->come_back();  // once is enough
  tick(kFrame);
  EXPECT_EQ(since(mark), Lines{"resume"});
  EXPECT_FALSE(ads->away());
  EXPECT_FALSE(world.in_background());
}

// ---------------------------------------------------------------------------------------------
// The driver's hand

TEST_F(LocalAdsTest, TheDriverSetsTheFillBeforeAndAfterTheNetworkRegisters) {
  auto& automation = world.service<platform::Automation>();
  automation.set_ad_fill(false);  // a script's first line, before the game is set up
  // Registering hands over the fill set earlier, so the first load below fails although the
  // network itself was never told.
  ads->register_automation(automation);
  ASSERT_EQ(automation.ad_hook(), ads);
  std::size_t mark = 0;
  ads->load_interstitial("i");
  tick(1.05);
  EXPECT_EQ(since(mark), Lines{"interstitial load failed 204"});
  automation.set_ad_fill(true);
  // The same unit can be asked for again, because a failed load leaves it neither ready nor under
  // way.
  ads->load_interstitial("i");
  tick(1.05);
  EXPECT_EQ(since(mark), Lines{"interstitial loaded"});
  automation.ad_hook()->watch_to_end();  // nothing shows: nothing happens
  tick(kFrame);
  EXPECT_TRUE(since(mark).empty());
  // Takes back the pointer registered above, so the automation service does not keep it beyond
  // this test.
  automation.set_ad_hook(nullptr);
}

// ---------------------------------------------------------------------------------------------
// With the ad manager: the order of notifications, pauses and resumes as the game sees it

TEST_F(LocalAdsTest, TheAdManagerSeesItsOwnVideoAsItsOwnAndTheNextReturnAsAReturn) {
  auto& services = world.service<platform::PlatformServices>();
  services.ads = ads;
  services.network = &network;
  build([&](engine::Scene&) {
    engine::Object& o = world.create_object("AdsManager");
    auto& m = o.add_component<AdsManager>();
    m.InterstitialAdUnitId = "i";
    m.RewardedAdUnitId = "r";
    m.BannerAdUnitId = "b";
    world.create_object("AppOpen").add_component<AppOpenManager>();
  });
  tick(1.2);  // started, initialised, everything loaded
  AdsManager& m = *ServicesProcessState::of(world).AdsManager.instance;
  ASSERT_TRUE(ads->is_rewarded_ready("r"));
  ASSERT_TRUE(ads->is_app_open_ready(AppOpenManager::AppOpenAdUnitId));
  EXPECT_TRUE(ads->banner_visible());

  int paid = 0;
  m.ShowRewardedAd([&] { ++paid; });
  tick(6);
  ads->close();
  tick(kFrame);
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(ServicesProcessState::of(world).AdsManager.chk);
  EXPECT_FALSE(world.log().contains("ShowOpenAd"));
  EXPECT_FALSE(ads->showing());

  // A trip to the background of the player's own: the app-open advertisement.
  world.send_app_pause(true);
  world.send_app_pause(false);
  EXPECT_EQ(ads->showing_ad(), Showing::AppOpen);
  tick(1);
  ads->close();
  tick(kFrame);
  // Its own resume found none ready and asked for the next one.
  EXPECT_FALSE(ads->showing());
  tick(1.1);
  EXPECT_TRUE(ads->is_app_open_ready(AppOpenManager::AppOpenAdUnitId));
  EXPECT_TRUE(ads->is_rewarded_ready("r"));  // the next video came after the close
  EXPECT_EQ(paid, 1);

  services.ads = nullptr;
  services.network = nullptr;
}

}  // namespace
