#include "services/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/ref.h"
#include "engine/settings.h"
#include "platform/ads/fake_ads.h"
#include "platform/android/desktop_bridge.h"
#include "platform/android/emulated_android.h"
#include "platform/net/link_opener.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "services/app_open_manager.h"
#include "services/services_process_state.h"
#include "support/ad_network_fixture.h"

namespace {

using platform::AdEvent;
using platform::AdFormat;

const char* const kNotice = "Rewarded Video Not Loaded! Please Try Again Later";

class AdsManagerTest : public testing_support::AdNetworkFixture {
 protected:
  engine::Log bridge_log;
  platform::LinkOpener links{bridge_log};
  // Made by tests that need one; goes before the world, joining its UI thread.
  std::unique_ptr<platform::AndroidBridge> bridge;

  void SetUp() override { connect_ads(); }
  void TearDown() override { world.service<platform::PlatformServices>().android = nullptr; }
  void use_bridge(bool android) {
    if (android)
      bridge = std::make_unique<platform::EmulatedAndroid>(30, bridge_log, links);
    else
      bridge = std::make_unique<platform::DesktopBridge>(bridge_log, links);
    world.service<platform::PlatformServices>().android = bridge.get();
  }
  void settle_bridge() {
    if (auto* device = dynamic_cast<platform::EmulatedAndroid*>(bridge.get())) device->wait_idle();
  }

  // The scene of the menu: the manager with its units and an AppOpenManager. Runs the first
  // frame (the starts) and, when the SDK was started, reports it initialised.
  AdsManager& start(bool with_app_open = true) {
    build([&](engine::Scene&) {
      engine::Object& o = world.create_object("AdsManager");
      AdsManager& m = o.add_component<AdsManager>();
      m.sdkKey = "key-1";
      m.InterstitialAdUnitId = "inter-unit";
      m.RewardedAdUnitId = "reward-unit";
      m.BannerAdUnitId = "banner-unit";
      m.MRecAdUnitId = "mrec-unit";
      if (with_app_open) world.create_object("AppOpen").add_component<AppOpenManager>();
    });
    frames(1);
    if (std::find(ads.calls.begin(), ads.calls.end(), "initialize") != ads.calls.end())
      ads.fire_initialized();
    return *ServicesProcessState::of(world).AdsManager.instance;
  }

  // Scaled seconds until the next load request of `format`, at most `limit`.
  double time_to_next_load(AdFormat format, double limit = 200) {
    const int before = ads.loads(format);
    const double t0 = world.time().time;
    while (ads.loads(format) == before && world.time().time - t0 < limit) frames(1);
    return world.time().time - t0;
  }

  std::vector<std::string> log_since(std::size_t& mark) {
    auto lines = world.log().since(mark);
    mark += lines.size();
    return lines;
  }

  void background_and_return() {
    world.send_app_pause(true);
    world.send_app_pause(false);
  }
};

// ---------------------------------------------------------------------------------------------
// Start-up

// What an online start asks of the SDK, and the lines it writes, in order.
const std::vector<std::string> kOnlineStartCalls = {
    "load app-open 7c41e09b3fa25d68",  // the AppOpenManager's start
    "set_sdk_key key-1",
    "initialize",
    "load interstitial inter-unit",
    "load rewarded reward-unit",
    "create_banner banner-unit top-centre",
    "show_banner banner-unit",
    "create_mrec mrec-unit 0 56",
};
const std::vector<std::string> kOnlineStartLines = {"Ad SDK initialised", "Interstiasl load",
                                                    "Rewardedad is loaded", "show banner"};

// Which of the two objects starts first is the scene's business, not the manager's.
std::vector<std::string> app_open_first(std::vector<std::string> calls) {
  std::stable_partition(calls.begin(), calls.end(),
                        [](const std::string& c) { return c.rfind("load app-open", 0) == 0; });
  return calls;
}

TEST_F(AdsManagerTest, OnlineStartRunsTheInitialisedSequenceAndNeverLogsKeysOrUnits) {
  start();
  EXPECT_EQ(app_open_first(ads.calls), kOnlineStartCalls);
  EXPECT_TRUE(ads.banner_shown());
  EXPECT_FALSE(ads.mrec_shown());
  EXPECT_EQ(world.log().lines(), kOnlineStartLines);
  for (const std::string& line : world.log().lines())
    for (const char* secret : {"key-1", "inter-unit", "reward-unit", "banner-unit", "mrec-unit",
                               AppOpenManager::AppOpenAdUnitId})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(AdsManagerTest, OfflineStartLeavesTheSdkUnstartedForTheWholeRun) {
  set_online(false);
  AdsManager& m = start(false);
  EXPECT_TRUE(world.log().contains("Check internet connection"));
  EXPECT_TRUE(ads.calls.empty());
  set_online(true);
  run_for(100);
  ads.fire_initialized();  // nobody listens: the SDK was never started
  int paid = 0;
  m.ShowRewardedAd([&] { ++paid; });
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(ads.calls.empty());
  EXPECT_TRUE(world.log().contains("RewardedNotLoaded"));
}

// ---------------------------------------------------------------------------------------------
// The player's answer to the privacy policy

// A fresh install: while the privacy gate asks, nothing at all is asked of the SDK, whatever the
// game calls; the answer starts it in that frame exactly as a start with the answer stored does.
TEST_F(AdsManagerTest, NothingIsAskedOfTheSdkUntilThePolicyIsAcceptedThenItStartsAsAtAStart) {
  world.settings().delete_key("PrivacyPolicy");
  AdsManager& m = start();
  run_for(5);
  ads.fire_initialized();  // nobody listens yet
  int paid = 0;
  m.ShowInterstitial([] {});
  m.ShowRewardedAd([&] { ++paid; });
  m.ShowNative();
  m.LoadInterstitial();
  m.LoadRewardedAd();
  ads.set_ready(AdFormat::AppOpen, true);
  background_and_return();
  EXPECT_THAT(ads.calls, testing::IsEmpty());
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(world.log().contains("ShowOpenAd"));
  EXPECT_FALSE(world.log().contains("Check internet connection"));
  ads.set_ready(AdFormat::AppOpen, false);

  accept_privacy_policy();
  std::size_t mark = world.log().size();
  frames(1);
  ads.fire_initialized();
  EXPECT_EQ(app_open_first(ads.calls), kOnlineStartCalls);
  EXPECT_EQ(log_since(mark), kOnlineStartLines);
}

TEST_F(AdsManagerTest, OfflineTheAnswerBringsTheOfflineLineAndNothingElse) {
  world.settings().delete_key("PrivacyPolicy");
  set_online(false);
  start(false);
  run_for(2);
  EXPECT_FALSE(world.log().contains("Check internet connection"));
  accept_privacy_policy();
  frames(1);
  EXPECT_EQ(world.log().lines(), std::vector<std::string>{"Check internet connection"});
  EXPECT_THAT(ads.calls, testing::IsEmpty());
}

// A reset deletes the answer while the game runs: the banner goes and nothing is loaded or shown
// until the gate has its answer again; then the banner and the loads come back.
TEST_F(AdsManagerTest, AWithdrawnAnswerHidesTheBannerAndHoldsEveryRequestUntilItIsGivenAgain) {
  AdsManager& m = start();
  ads.finish_load(AdFormat::Interstitial, true);
  ads.finish_load(AdFormat::Rewarded, false);  // a retry waits 2 s
  ads.set_ready(AdFormat::AppOpen, true);
  ads.calls.clear();

  world.settings().delete_all();
  frames(1);
  EXPECT_FALSE(ads.banner_shown());
  run_for(10);  // the retry finds no answer
  m.ShowInterstitial([] {});
  m.ShowNative();
  background_and_return();
  EXPECT_EQ(ads.calls, std::vector<std::string>{"hide_banner banner-unit"});

  accept_privacy_policy();
  ads.calls.clear();
  std::size_t mark = world.log().size();
  frames(1);
  // The interstitial loaded before is still there: only the video is asked for.
  EXPECT_EQ(ads.calls,
            (std::vector<std::string>{"load rewarded reward-unit", "show_banner banner-unit"}));
  EXPECT_EQ(log_since(mark), (std::vector<std::string>{"Rewardedad is loaded", "show banner"}));
  EXPECT_TRUE(ads.banner_shown());
}

// ---------------------------------------------------------------------------------------------
// Loading and the back-off, for both full-screen formats

struct FormatCase {
  const char* name;
  AdFormat format;
};
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

class AdsBackOff : public AdsManagerTest, public ::testing::WithParamInterface<FormatCase> {};

INSTANTIATE_TEST_SUITE_P(FullScreen, AdsBackOff,
                         ::testing::Values(FormatCase{"interstitial", AdFormat::Interstitial},
                                           FormatCase{"rewarded", AdFormat::Rewarded}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(AdsBackOff, ThreeFailuresThenASuccessStartTheDelaysOver) {
  const AdFormat f = GetParam().format;
  start();
  ASSERT_EQ(ads.loads(f), 1);
  std::vector<double> waits;
  for (int n = 0; n < 3; ++n) {
    ads.finish_load(f, false);
    waits.push_back(time_to_next_load(f));
  }
  ads.finish_load(f, true);
  // That advertisement is shown and closed; the load after it fails.
  ads.set_ready(f, false);
  ads.fire(f, AdEvent::Hidden);
  ASSERT_EQ(ads.loads(f), 5);
  ads.finish_load(f, false);
  waits.push_back(time_to_next_load(f));
  const double expected[] = {2, 4, 8, 2};
  ASSERT_EQ(waits.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(waits[k], expected[k], 1.5 * kFrame) << k;
}

TEST_P(AdsBackOff, FromTheSixthFailureOnEveryRetryWaits64Seconds) {
  const AdFormat f = GetParam().format;
  start();
  const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    ads.finish_load(f, false);
    EXPECT_NEAR(time_to_next_load(f), expected[k], 1.5 * kFrame) << "failure " << k + 1;
  }
}

TEST_P(AdsBackOff, ShowingClosingAndDisplayFailuresLeaveTheCounterAlone) {
  const AdFormat f = GetParam().format;
  start();
  ads.finish_load(f, false);
  time_to_next_load(f);
  ads.finish_load(f, false);  // two failures in a row
  time_to_next_load(f);
  ads.fire(f, AdEvent::DisplayFailed);  // asks for a load at once, counter untouched
  ads.fire(f, AdEvent::Hidden);
  ads.finish_load(f, false);
  EXPECT_NEAR(time_to_next_load(f), 8, 1.5 * kFrame);
}

TEST_P(AdsBackOff, GoingOfflineWhileARetryWaitsLeavesTheFormatUnloaded) {
  const AdFormat f = GetParam().format;
  start();
  ads.finish_load(f, false);
  set_online(false);
  run_for(3);
  set_online(true);
  run_for(200);
  EXPECT_EQ(ads.loads(f), 1);
}

TEST_P(AdsBackOff, TimeScaleZeroFreezesAWaitingRetry) {
  const AdFormat f = GetParam().format;
  start();
  ads.finish_load(f, false);
  run_for(1);
  world.set_time_scale(0);
  run_for(100);
  EXPECT_EQ(ads.loads(f), 1);
  world.set_time_scale(1);
  EXPECT_NEAR(time_to_next_load(f), 1, 1.5 * kFrame);
}

TEST_P(AdsBackOff, ARetryThatFindsTheUnitReadyAsksForNothing) {
  const AdFormat f = GetParam().format;
  start();
  ads.finish_load(f, false);
  ads.set_ready(f, true);  // the SDK cached one meanwhile
  run_for(10);
  EXPECT_EQ(ads.loads(f), 1);
}

// ---------------------------------------------------------------------------------------------
// Rewarded video

TEST_F(AdsManagerTest, RewardedNotLoadedShowsTheNoticeOnlyOnAndroid) {
  struct Case {
    const char* name;
    bool android;
    bool online;
  };
  const Case cases[] = {
      {"android, none ready", true, true},
      {"android, offline", true, false},
      {"desktop, none ready", false, true},
      {"desktop, offline", false, false},
  };
  AdsManager& m = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    use_bridge(c.android);
    set_online(c.online);
    const int loads = ads.loads(AdFormat::Rewarded);
    std::size_t mark = world.log().size();
    int paid = 0;
    m.ShowRewardedAd([&] { ++paid; });
    settle_bridge();
    const auto lines = log_since(mark);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RewardedNotLoaded"), lines.end());
    // No video was shown, so the callback was not kept: a reward notification pays nothing.
    ads.fire(AdFormat::Rewarded, AdEvent::RewardReceived);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(ads.loads(AdFormat::Rewarded), loads);
    EXPECT_EQ(ads.shows(AdFormat::Rewarded), 0);
    EXPECT_FALSE(ServicesProcessState::of(world).AdsManager.chk);
    const auto records = bridge->journal().notice_records();
    if (c.android) {
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].text, kNotice);
      auto* device = static_cast<platform::EmulatedAndroid*>(bridge.get());
      EXPECT_EQ(records[0].thread, device->ui_thread_id());
      EXPECT_NE(std::find(lines.begin(), lines.end(), "Running on UI thread"), lines.end());
    } else {
      EXPECT_TRUE(records.empty());
    }
    world.service<platform::PlatformServices>().android = nullptr;
    bridge.reset();
  }
}

TEST_F(AdsManagerTest, TheRewardCallbackRunsOnlyFromTheRewardNotification) {
  AdsManager& m = start();
  std::vector<std::string> paid;

  // Closed before the end: nothing paid, the next video requested.
  ads.set_ready(AdFormat::Rewarded, true);
  m.ShowRewardedAd([&] { paid.push_back("first"); });
  EXPECT_EQ(ads.shows(AdFormat::Rewarded), 1);
  EXPECT_TRUE(ServicesProcessState::of(world).AdsManager.chk);
  ads.fire(AdFormat::Rewarded, AdEvent::Displayed);
  ads.fire(AdFormat::Rewarded, AdEvent::Hidden);
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(ads.loads(AdFormat::Rewarded), 2);

  // A display failure pays nothing either and asks for a load at once.
  ads.set_ready(AdFormat::Rewarded, true);
  m.ShowRewardedAd([&] { paid.push_back("second"); });
  ads.fire(AdFormat::Rewarded, AdEvent::DisplayFailed);
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(ads.loads(AdFormat::Rewarded), 3);

  // Watched to the end: the latest callback runs once, from the reward; closing only reloads.
  ads.set_ready(AdFormat::Rewarded, true);
  m.ShowRewardedAd([&] { paid.push_back("third"); });
  ads.fire(AdFormat::Rewarded, AdEvent::RewardReceived);
  ads.fire(AdFormat::Rewarded, AdEvent::Hidden);
  EXPECT_EQ(paid, std::vector<std::string>{"third"});
  EXPECT_EQ(ads.loads(AdFormat::Rewarded), 4);

  std::size_t mark = world.log().size();
  ads.fire(AdFormat::Rewarded, AdEvent::RevenuePaid);
  EXPECT_EQ(log_since(mark), std::vector<std::string>{"Rewarded ad revenue paid"});
}

TEST_F(AdsManagerTest, ARewardThatStartsTheNextVideoKeepsItsOwnCallbackIntact) {
  AdsManager& m = start();
  int rounds = 0;
  std::function<void()> again = [&] {
    ++rounds;
    ads.set_ready(AdFormat::Rewarded, true);
    m.ShowRewardedAd(again);  // replaces the callback that is running
  };
  ads.set_ready(AdFormat::Rewarded, true);
  m.ShowRewardedAd(again);
  ads.fire(AdFormat::Rewarded, AdEvent::RewardReceived);
  ads.fire(AdFormat::Rewarded, AdEvent::RewardReceived);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(ads.shows(AdFormat::Rewarded), 3);
}

// ---------------------------------------------------------------------------------------------
// Interstitial

TEST_F(AdsManagerTest, InterstitialShowsOnlyWhenReadyAndRunsItsCallbackOnClose) {
  AdsManager& m = start();
  int closed = 0;

  // Not ready: nothing shown, no load asked for, but the callback is kept.
  m.ShowInterstitial([&] { ++closed; });
  EXPECT_EQ(ads.shows(AdFormat::Interstitial), 0);
  EXPECT_EQ(ads.loads(AdFormat::Interstitial), 1);
  EXPECT_FALSE(ServicesProcessState::of(world).AdsManager.chk);
  EXPECT_TRUE(m.InGameAdCallBack);

  // Offline: the kept callback stays, nothing is shown.
  ads.set_ready(AdFormat::Interstitial, true);
  set_online(false);
  m.ShowInterstitial({});
  EXPECT_EQ(ads.shows(AdFormat::Interstitial), 0);
  EXPECT_TRUE(m.InGameAdCallBack);
  set_online(true);

  // An empty callback: shown; on close nothing runs and the next one is asked for.
  m.ShowInterstitial({});
  EXPECT_EQ(ads.shows(AdFormat::Interstitial), 1);
  EXPECT_TRUE(ServicesProcessState::of(world).AdsManager.chk);
  ads.fire(AdFormat::Interstitial, AdEvent::Hidden);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(ads.loads(AdFormat::Interstitial), 2);

  // With a callback: it runs on close, and again on a later close (it stays set).
  ads.set_ready(AdFormat::Interstitial, true);
  m.ShowInterstitial([&] { ++closed; });
  ads.fire(AdFormat::Interstitial, AdEvent::DisplayFailed);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(ads.loads(AdFormat::Interstitial), 3);
  ads.fire(AdFormat::Interstitial, AdEvent::Hidden);
  ads.fire(AdFormat::Interstitial, AdEvent::Hidden);
  EXPECT_EQ(closed, 2);
}

// ---------------------------------------------------------------------------------------------
// Banner and rectangle

TEST_F(AdsManagerTest, ToggleBannerVisibilityTwiceHidesThenShowsAgain) {
  AdsManager& m = start();
  ASSERT_TRUE(ads.banner_shown());
  std::size_t mark = world.log().size();
  m.ToggleBannerVisibility();
  EXPECT_FALSE(ads.banner_shown());
  EXPECT_TRUE(log_since(mark).empty());
  m.ToggleBannerVisibility();
  EXPECT_TRUE(ads.banner_shown());
  EXPECT_EQ(log_since(mark), std::vector<std::string>{"show banner"});
  EXPECT_EQ(ads.calls.back(), "show_banner banner-unit");
}

TEST_F(AdsManagerTest, OfflineAtInitialisationCreatesNoViewsButStillAsksToShowTheBanner) {
  set_online(true);
  build([&](engine::Scene&) { world.create_object("A").add_component<AdsManager>(); });
  frames(1);
  set_online(false);
  ads.fire_initialized();
  for (const std::string& c : ads.calls) {
    EXPECT_EQ(c.find("create_"), std::string::npos) << c;
    EXPECT_EQ(c.find("load "), std::string::npos) << c;
  }
  EXPECT_TRUE(ads.banner_shown());
}

TEST_F(AdsManagerTest, NativeShowsOnlyOnlineAndHidesAlways) {
  struct Case {
    const char* name;
    bool online;
    bool show;
    const char* call;  // expected SDK call, "" for none
    const char* line;  // expected log line, "" for none
  };
  const Case cases[] = {
      {"show online", true, true, "show_mrec mrec-unit", "ShowNative"},
      {"show offline", false, true, "", ""},
      {"hide online", true, false, "hide_mrec mrec-unit", "NoNative"},
      {"hide offline", false, false, "hide_mrec mrec-unit", "NoNative"},
  };
  AdsManager& m = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_online(c.online);
    const std::size_t calls = ads.calls.size();
    std::size_t mark = world.log().size();
    if (c.show)
      m.ShowNative();
    else
      m.HideNative();
    const auto lines = log_since(mark);
    if (*c.call) {
      ASSERT_EQ(ads.calls.size(), calls + 1);
      EXPECT_EQ(ads.calls.back(), c.call);
      EXPECT_EQ(lines, std::vector<std::string>{c.line});
    } else {
      EXPECT_EQ(ads.calls.size(), calls);
      EXPECT_TRUE(lines.empty());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Pause, resume and the app-open advertisement

TEST_F(AdsManagerTest, AnOwnAdvertisementAbsorbsExactlyTheNextPauseAndResume) {
  struct Case {
    const char* name;
    std::function<void(AdsManager&)> cause;
    std::function<void()> while_away;  // between the pause and the resume
  };
  auto nothing = [] {};
  const Case cases[] = {
      {"interstitial shown",
       [&](AdsManager& m) {
         ads.set_ready(AdFormat::Interstitial, true);
         m.ShowInterstitial({});
       },
       nothing},
      {"rewarded video shown",
       [&](AdsManager& m) {
         ads.set_ready(AdFormat::Rewarded, true);
         m.ShowRewardedAd([] {});
       },
       // chk is set again while set: the count goes on, it does not start over.
       [&] { ads.fire(AdFormat::Rewarded, AdEvent::Displayed); }},
      {"banner clicked", [&](AdsManager&) { ads.fire(AdFormat::Banner, AdEvent::Clicked); },
       nothing},
      {"rectangle clicked", [&](AdsManager&) { ads.fire(AdFormat::MRec, AdEvent::Clicked); },
       nothing},
      {"rewarded video clicked",
       [&](AdsManager&) { ads.fire(AdFormat::Rewarded, AdEvent::Clicked); }, nothing},
  };
  AdsManager& m = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ads.set_ready(AdFormat::AppOpen, true);
    const int app_open_shows = ads.shows(AdFormat::AppOpen);
    c.cause(m);
    ASSERT_TRUE(ServicesProcessState::of(world).AdsManager.chk);
    std::size_t mark = world.log().size();
    world.send_app_pause(true);
    c.while_away();
    world.send_app_pause(false);
    EXPECT_EQ(log_since(mark),
              (std::vector<std::string>{"IN pause", "true", "IN pause", "true", "NoOpenad"}));
    EXPECT_FALSE(ServicesProcessState::of(world).AdsManager.chk);
    EXPECT_EQ(ads.shows(AdFormat::AppOpen), app_open_shows);

    // The next plain trip to the background shows the app-open advertisement.
    background_and_return();
    EXPECT_EQ(log_since(mark),
              (std::vector<std::string>{"IN pause", "false", "IN pause", "false", "ShowOpenAd"}));
    EXPECT_EQ(ads.shows(AdFormat::AppOpen), app_open_shows + 1);
  }
}

TEST_F(AdsManagerTest, AfterAnAppOpenAdvertisementTheNextReturnOnlyAsksForOne) {
  start();
  ASSERT_EQ(ads.loads(AdFormat::AppOpen), 1);
  ads.finish_load(AdFormat::AppOpen, true);
  background_and_return();
  EXPECT_EQ(ads.shows(AdFormat::AppOpen), 1);
  EXPECT_EQ(ads.loads(AdFormat::AppOpen), 1);  // nothing reloads it on close
  background_and_return();
  EXPECT_EQ(ads.shows(AdFormat::AppOpen), 1);
  EXPECT_EQ(ads.loads(AdFormat::AppOpen), 2);
}

TEST_F(AdsManagerTest, WithoutAnAppOpenManagerAReturnWritesOnlyTheTwoLines) {
  start(false);
  ads.set_ready(AdFormat::AppOpen, true);
  std::size_t mark = world.log().size();
  world.send_app_pause(false);
  EXPECT_EQ(log_since(mark), (std::vector<std::string>{"IN pause", "false"}));
  EXPECT_EQ(ads.shows(AdFormat::AppOpen), 0);
  EXPECT_EQ(ads.loads(AdFormat::AppOpen), 0);
}

// The app-open manager lives with its scene, but showing needs only the unit: once the menu is
// gone the handle reads empty and a plain return from the background still shows the
// advertisement (and asks for one when none is ready).
TEST_F(AdsManagerTest, TheAppOpenAdvertisementOutlivesTheSceneOfItsManager) {
  start();
  world.load_scene_now("Level", [](engine::Scene&) {});
  frames(1);
  ASSERT_EQ(world.find("AppOpen"), nullptr);
  EXPECT_FALSE(ServicesProcessState::of(world).AppOpenManager.Instance);
  ads.set_ready(AdFormat::AppOpen, true);
  std::size_t mark = world.log().size();
  background_and_return();
  EXPECT_EQ(ads.shows(AdFormat::AppOpen), 1);
  EXPECT_EQ(log_since(mark),
            (std::vector<std::string>{"IN pause", "false", "IN pause", "false", "ShowOpenAd"}));
  const int loads = ads.loads(AdFormat::AppOpen);
  background_and_return();
  EXPECT_EQ(ads.shows(AdFormat::AppOpen), 1);
  EXPECT_EQ(ads.loads(AdFormat::AppOpen), loads + 1);
}

// ---------------------------------------------------------------------------------------------
// The single instance

TEST_F(AdsManagerTest, ASecondManagerRemovesItselfAndTheFirstCarriesOn) {
  const engine::Ref<AdsManager> first(start());
  ads.finish_load(AdFormat::Interstitial, false);  // a retry is waiting, 2 s
  run_for(1);
  const std::size_t calls = ads.calls.size();

  // The menu is loaded again, with its own copy of the manager.
  world.load_scene_now("MainMenu", [&](engine::Scene&) {
    engine::Object& o = world.create_object("AdsManager (copy)");
    o.add_component<AdsManager>().InterstitialAdUnitId = "other-unit";
  });
  frames(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(ServicesProcessState::of(world).AdsManager.instance.get(), first.get());
  EXPECT_EQ(world.find("AdsManager (copy)"), nullptr);
  EXPECT_NE(world.find("AdsManager"), nullptr);
  EXPECT_EQ(ads.calls.size(), calls);  // the copy started nothing

  // The first one's waiting retry, banner and units carry on.
  EXPECT_NEAR(time_to_next_load(AdFormat::Interstitial), 1 - kFrame, 1.5 * kFrame);
  EXPECT_EQ(ads.calls.back(), "load interstitial inter-unit");
  first->ToggleBannerVisibility();
  EXPECT_EQ(ads.calls.back(), "hide_banner banner-unit");
}

}  // namespace
