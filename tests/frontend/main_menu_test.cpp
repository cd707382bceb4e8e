// The main menu's behaviour in a small scene of its own objects, with a scripted ad SDK behind
// the real ad manager, analytics in memory and links recorded.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frontend/mainmenu.h"
#include "platform/ads/fake_ads.h"
#include "platform/analytics/memory_analytics.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "services/ads_manager.h"
#include "support/ad_network_fixture.h"

namespace {

using ::testing::ElementsAre;

class MainMenu : public testing_support::AdNetworkFixture {
 protected:
  void SetUp() override {
    world.set_build_list({"MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading", "MainScene"});
    world.register_scene("InAppPurchase", [](engine::Scene& s) { s.create_object("Shop"); });
    world.register_scene("MainMenu", [this](engine::Scene& s) { build_menu(s); });
    connect_ads();
    world.service<platform::PlatformServices>().analytics = &analytics;
    world.app().open_link_handler = [this](const std::string& url) { links.push_back(url); };
    world.load_scene_now("MainMenu");
    frames(1);
    ads.fire_initialized();
  }
  void TearDown() override {
    world.service<platform::PlatformServices>().analytics = nullptr;
    world.app().open_link_handler = nullptr;
  }

  void build_menu(engine::Scene& s) {
    s.create_object("AdsManager").add_component<AdsManager>();
    engine::Object& canvas = s.create_object("mainmenuCanvas");
    menu = &canvas.add_component<mainmenu>();
    canvas.add_component<engine::AudioSource>();
    menu->click = world.service<engine::Audio>().clip("Click");
    auto child = [&](const char* name, bool active) {
      engine::Object& o = canvas.create_child(name);
      o.set_active(active);
      return &o;
    };
    menu->TimeReward = child("TimeReward", false);
    menu->WatchVideoBn = child("WatchVideoBn", false);
    menu->exitscreen = child("exitscreen", true);
    menu->playerButton = child("playerButton", false);
    menu->resetPanel = child("resetPanel", false);
    menu->Score = &canvas.create_child("Score").add_component<engine::Text>();
  }
  bool active(const char* name) {
    engine::Object* o = world.find("mainmenuCanvas/" + std::string(name));
    return o && o->active_self();
  }
  int stored(const char* key) { return world.settings().get_int(key); }
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& e : analytics.events()) out.push_back(e.name);
    return out;
  }
  std::vector<engine::PlayRecord> clicks() {
    return world.service<engine::Audio>().mixer().plays();
  }

  platform::MemoryAnalytics analytics{world.main_queue()};
  std::vector<std::string> links;
  mainmenu* menu = nullptr;
};

TEST_F(MainMenu, StartsTimeHidesTheQuitScreenAndShowsPlayAfterFourSeconds) {
  EXPECT_EQ(world.time_scale(), 1.0);
  EXPECT_FALSE(active("exitscreen"));
  EXPECT_TRUE(active("TimeReward"));
  run_for(3.9);
  EXPECT_FALSE(active("playerButton"));
  run_for(0.2);
  EXPECT_TRUE(active("playerButton"));
}

TEST_F(MainMenu, TwoRewardsAddTwoHundredCoinsAndTheLabelFollowsEach) {
  world.settings().set_int("TotalScore", 40);
  frames(1);
  EXPECT_EQ(menu->Score->text, "40");
  for (int paid : {140, 240}) {
    ads.set_ready(platform::AdFormat::Rewarded, true);
    menu->FreeCoins();
    ads.fire(platform::AdFormat::Rewarded, platform::AdEvent::RewardReceived);
    EXPECT_EQ(stored("TotalScore"), paid);
    EXPECT_EQ(stored("WatchYes"), 1);
    EXPECT_TRUE(active("WatchVideoBn"));
    frames(1);
    EXPECT_EQ(menu->Score->text, std::to_string(paid));
  }
}

TEST_F(MainMenu, NoVideoReadyPaysNothing) {
  menu->FreeCoins();
  ads.fire(platform::AdFormat::Rewarded, platform::AdEvent::RewardReceived);
  EXPECT_FALSE(world.settings().has_key("TotalScore"));
  EXPECT_FALSE(world.settings().has_key("WatchYes"));
  EXPECT_FALSE(active("WatchVideoBn"));
  const auto lines = world.log().lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "RewardedNotLoaded"), lines.end());
}

TEST_F(MainMenu, TheQuitScreenShowsWithOrWithoutAnInterstitial) {
  for (bool ready : {false, true}) {
    SCOPED_TRACE(ready);
    ads.set_ready(platform::AdFormat::Interstitial, ready);
    const int shows = ads.shows(platform::AdFormat::Interstitial);
    menu->Exiitscreen();
    EXPECT_TRUE(active("exitscreen"));
    EXPECT_EQ(ads.shows(platform::AdFormat::Interstitial), shows + (ready ? 1 : 0));
    EXPECT_EQ(events().back(), "exitbutton");
    menu->noexit();
    EXPECT_FALSE(active("exitscreen"));
    EXPECT_FALSE(world.app().quit_requested);
  }
  menu->Exit();
  EXPECT_TRUE(world.app().quit_requested);
}

// The social buttons only click; the rating button clicks and opens this game's store page by
// its store identity, whatever the running app calls itself.
TEST_F(MainMenu, ButtonsThatOnlyClickAndTheRatingLink) {
  world.app().identifier = "org.example.renamed";
  using Handler = void (mainmenu::*)();
  const std::vector<Handler> handlers = {&mainmenu::more, &mainmenu::fb, &mainmenu::twitter,
                                         &mainmenu::yt, &mainmenu::Rateus};
  mainmenu* m = menu;
  for (Handler op : handlers) {
    world.service<engine::Audio>().mixer().clear_plays();
    (m->*op)();
    const auto plays = clicks();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Click");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
  }
  EXPECT_THAT(links, ElementsAre("market://details?id=com.brindlewick.game"));
  EXPECT_TRUE(events().empty());
  frames(2);
  EXPECT_NE(world.find_loaded_scene("MainMenu"), nullptr);
}

TEST_F(MainMenu, PlayGoesToTheShopInTheBackgroundAndReportsIt) {
  menu->PlayLevel();
  EXPECT_THAT(events(), ElementsAre("playbutton"));
  frames(1);
  EXPECT_NE(world.find_loaded_scene("MainMenu"), nullptr) << "in the background, not at once";
  run_for(0.5);
  EXPECT_NE(world.find_loaded_scene("InAppPurchase"), nullptr);
  EXPECT_EQ(world.find_loaded_scene("MainMenu"), nullptr);
}

TEST_F(MainMenu, ResetAsksFirstThenDeletesEveryStoredSettingAndRestartsTheMenu) {
  for (const char* key : {"Level", "SavedQuest", "TotalScore", "PrivacyPolicy", "car1", "car2",
                          "WatchYes", "Sound", "SomethingElse"})
    world.settings().set_int(key, 3);
  const std::size_t keys = world.settings().all().size();
  const std::size_t clicked = clicks().size();
  menu->ShowResetPanel();
  EXPECT_TRUE(active("resetPanel"));
  EXPECT_EQ(clicks().size(), clicked + 1);
  EXPECT_EQ(world.settings().all().size(), keys) << "asking deletes nothing";
  const engine::Ref<mainmenu> before(menu);
  menu->ResetData();
  EXPECT_TRUE(world.settings().all().empty());
  EXPECT_TRUE(active("resetPanel"));
  frames(1);
  EXPECT_FALSE(before) << "the menu scene was built again";
  ASSERT_NE(menu, nullptr);
  frames(1);
  EXPECT_EQ(menu->Score->text, "0");
  EXPECT_FALSE(active("resetPanel"));
  menu->resetPanel->set_active(true);
  menu->ClosePanel();
  EXPECT_FALSE(active("resetPanel"));
}

TEST_F(MainMenu, ButtonPressesAreReportedByName) {
  menu->SendActionButtonPressedEvent("FreeCoins");
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].name, "Button_Pressed");
  EXPECT_EQ(std::get<std::string>(analytics.events()[0].params.at("buttonName")), "FreeCoins");
}

}  // namespace
