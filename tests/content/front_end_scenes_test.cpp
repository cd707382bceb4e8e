// The front end's scenes as the game plays them: the start scene carries the game's services,
// every field reference and button sits under the name players' scripts use, and a player
// walks from a fresh install through the menu, the shop's stand-in and the level selection into
// a level and back out through the loading screen.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object_lookup.h"
#include "content/content_options.h"
#include "content/frontend/promotions.h"
#include "content/pictures.h"
#include "content/registry.h"
#include "engine/input.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "frontend/cl_manager.h"
#include "frontend/loadin_bar_main_menu.h"
#include "frontend/mainmenu.h"
#include "frontend/privacy_policy.h"
#include "services/ads_manager.h"
#include "services/analy_iap.h"
#include "services/app_open_manager.h"
#include "services/cross_promo.h"
#include "services/cross_promo_links.h"
#include "services/cross_promotion_ad.h"
#include "services/crosspromomanager.h"
#include "services/init_with_default.h"
#include "services/services_process_state.h"
#include "services/sharetext.h"
#include "story/game_manager_master.h"
#include "support/world_fixture.h"

namespace {

class FrontEndScenes : public testing_support::WorldFixture {
 protected:
  void SetUp() override { content::register_scenes(world); }

  // As the driver names objects: a path suffix, the active match first.
  engine::Object* find(const std::string& path) { return app::find_named(world, path); }
  bool shows(const std::string& path) {
    engine::Object* o = find(path);
    return o && o->active_in_hierarchy();
  }
  // A tap as a finger gives it: only on a button that shows and can be pressed.
  bool tap(const std::string& path) {
    engine::Object* o = find(path);
    auto* b = o ? o->get_component<engine::Button>() : nullptr;
    return b && world.service<engine::UiSystem>().press(*b);
  }
  // Runs frames until `path` shows, for at most `seconds`.
  bool until_shown(const std::string& path, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !shows(path); ++i) frames(1);
    return shows(path);
  }
};

TEST_F(FrontEndScenes, TheStartSceneCarriesTheGamesServices) {
  world.load_scene_now(world.build_list().front());
  frames(1);
  const engine::Ref<AdsManager> ads(ServicesProcessState::of(world).AdsManager.instance);
  ASSERT_TRUE(ads);
  EXPECT_NE(world.find_object_of_type<AppOpenManager>(), nullptr);
  EXPECT_NE(world.find_object_of_type<InitWithDefault>(), nullptr);
  EXPECT_NE(world.find_object_of_type<analy_Iap>(), nullptr);
  EXPECT_NE(world.find_object_of_type<mainmenuad>(), nullptr);

  // The one ad manager survives every later load; a second copy of the menu adds none.
  for (const char* next : {"CrazyLevelScene", "MainMenu", "InAppPurchase"}) {
    world.load_scene(next);
    frames(2);
    ASSERT_TRUE(ads) << next;
    EXPECT_EQ(ServicesProcessState::of(world).AdsManager.instance.get(), ads.get()) << next;
    EXPECT_EQ(world.find_objects_of_type<AdsManager>().size(), 1u) << next;
  }
}

TEST_F(FrontEndScenes, FieldsPointAtObjectsOfTheirOwnNames) {
  world.load_scene_now("MainMenu");
  auto* gate = world.find_object_of_type<PrivacyPolicy>();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->object().name(), "PrivacyPolicy");
  EXPECT_EQ(gate->loadingobj->name(), "loadingobj");
  EXPECT_EQ(gate->LoadingCanvas->name(), "LoadingCanvas");
  auto* bar = world.find_object_of_type<loadinBarMainMenu>(true);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->enabled());
  EXPECT_EQ(&bar->object(), gate->loadingobj.get());
  EXPECT_EQ(bar->Version_Game->object().name(), "Version_Game");
  EXPECT_EQ(bar->mainmenuCanvas->name(), "mainmenuCanvas");
  EXPECT_EQ(bar->world->name(), "world");
  EXPECT_EQ(bar->loadingCanvas.get(), gate->LoadingCanvas.get());
  EXPECT_EQ(bar->loadingSlider->object().name(), "loadingSlider");
  EXPECT_GE(bar->loadingSlider->max, 100.0f);
  EXPECT_EQ(bar->loadingSlider->value, bar->loadingSlider->min);
  EXPECT_GT(bar->loading_delay, 0);
  auto* menu = world.find_object_of_type<mainmenu>(true);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->object().name(), "mainmenuCanvas");
  for (const auto& [name, ref] :
       std::vector<std::pair<const char*, const engine::Ref<engine::Object>*>>{
           {"TimeReward", &menu->TimeReward},
           {"WatchVideoBn", &menu->WatchVideoBn},
           {"exitscreen", &menu->exitscreen},
           {"playerButton", &menu->playerButton},
           {"resetPanel", &menu->resetPanel}}) {
    ASSERT_TRUE(*ref) << name;
    EXPECT_EQ((*ref)->name(), name);
  }
  EXPECT_EQ(menu->Score->object().name(), "Score");
  EXPECT_TRUE(menu->click);

  // Every button, under its panel, named after the operation it calls.
  for (const char* button :
       {"PrivacyPolicy/AcceptPolicy", "PrivacyPolicy/Exit", "mainmenuCanvas/playerButton",
        "mainmenuCanvas/FreeCoins", "mainmenuCanvas/Exiitscreen", "mainmenuCanvas/Rateus",
        "mainmenuCanvas/ShowResetPanel", "mainmenuCanvas/ToggleSound", "mainmenuCanvas/more",
        "mainmenuCanvas/fb", "mainmenuCanvas/twitter", "mainmenuCanvas/yt", "exitscreen/noexit",
        "exitscreen/Exit", "resetPanel/ClosePanel", "resetPanel/ResetData", "WatchVideoBn/close"}) {
    engine::Object* o = find(button);
    ASSERT_NE(o, nullptr) << button;
    EXPECT_NE(o->get_component<engine::Button>(), nullptr) << button;
  }
}

// The menu's Reset asks first; keeping changes nothing, resetting deletes every key and starts
// the menu scene over, with the privacy gate asking again.
TEST_F(FrontEndScenes, TheResetAsksFirstAndOnlyItsResetButtonDeletesAnything) {
  struct Case {
    const char* answer;
    bool wiped;
  };
  for (const Case& c : {Case{"resetPanel/ClosePanel", false}, Case{"resetPanel/ResetData", true}}) {
    SCOPED_TRACE(c.answer);
    world.settings().delete_all();
    const std::vector<std::pair<const char*, int>> stored = {
        {"PrivacyPolicy", 1}, {"Level", 6}, {"SavedQuest", 6},
        {"TotalScore", 2300}, {"car1", 1},  {"Sound", 0}};
    for (const auto& [key, value] : stored) world.settings().set_int(key, value);
    world.load_scene_now("MainMenu");
    ASSERT_TRUE(until_shown("mainmenuCanvas/ShowResetPanel", 3));
    const engine::Ref<mainmenu> menu(world.find_object_of_type<mainmenu>());
    EXPECT_FALSE(shows("resetPanel"));

    ASSERT_TRUE(tap("mainmenuCanvas/ShowResetPanel"));
    frames(1);
    EXPECT_TRUE(shows("resetPanel"));
    EXPECT_EQ(world.settings().all().size(), stored.size()) << "asking deletes nothing";
    ASSERT_TRUE(tap(c.answer));
    frames(2);
    if (c.wiped) {
      EXPECT_TRUE(world.settings().all().empty());
      EXPECT_FALSE(menu) << "the menu scene started over";
      EXPECT_TRUE(shows("PrivacyPolicy"));
      EXPECT_FALSE(shows("mainmenuCanvas"));
    } else {
      for (const auto& [key, value] : stored) EXPECT_EQ(world.settings().get_int(key), value);
      EXPECT_TRUE(menu) << "the same menu goes on";
      EXPECT_FALSE(shows("resetPanel"));
      EXPECT_TRUE(shows("mainmenuCanvas"));
    }
  }
}

// The phone's back, screen by screen: it closes what covers the screen, else takes the screen's
// own way back; where a screen has none, nothing happens.
TEST_F(FrontEndScenes, TheBackKeyClosesWhatCoversTheScreenElseGoesBackOne) {
  const auto back = [this] {
    world.service<engine::Input>().tap_key(engine::Key::Escape);
    frames(2);
  };
  accept_privacy_policy();
  world.settings().set_int("TotalScore", 40);
  world.load_scene_now("MainMenu");
  ASSERT_TRUE(until_shown("mainmenuCanvas/playerButton", 6));
  back();
  EXPECT_TRUE(shows("exitscreen"));
  back();
  EXPECT_FALSE(shows("exitscreen"));
  EXPECT_TRUE(shows("mainmenuCanvas"));
  for (const char* panel : {"resetPanel", "WatchVideoBn"}) {
    find(panel)->set_active(true);
    back();
    EXPECT_FALSE(shows(panel)) << panel;
    EXPECT_FALSE(shows("exitscreen")) << panel;
  }
  EXPECT_EQ(world.settings().get_int("TotalScore"), 40);

  // The shop: its screen in front first, then the menu.
  ASSERT_TRUE(tap("mainmenuCanvas/playerButton"));
  ASSERT_TRUE(until_shown("maincanvas/help", 1));
  ASSERT_TRUE(tap("maincanvas/help"));
  ASSERT_TRUE(shows("popup"));
  back();
  EXPECT_FALSE(shows("popup"));
  EXPECT_TRUE(shows("maincanvas"));
  EXPECT_NE(world.find_loaded_scene("InAppPurchase"), nullptr);
  back();
  EXPECT_NE(world.find_loaded_scene("MainMenu"), nullptr);

  // A level: nothing on its start panel; in play it pauses, and on the pause panel resumes.
  world.settings().set_int("Level", 0);
  world.load_scene_now("Loading");
  ASSERT_TRUE(until_shown("start", 14));
  back();
  EXPECT_TRUE(shows("start"));
  EXPECT_FALSE(shows("pause"));
  ASSERT_TRUE(tap("start/startok"));
  frames(30);
  back();
  EXPECT_TRUE(shows("pause"));
  EXPECT_EQ(world.time_scale(), 0.0);
  back();
  EXPECT_FALSE(shows("pause"));
  EXPECT_EQ(world.time_scale(), 1.0);
}

TEST_F(FrontEndScenes, ThePromotionsSitOnTheMenuAndTheLevelSelection) {
  world.load_scene_now("MainMenu");
  const engine::Ref<CrossPromo> feed(ServicesProcessState::of(world).CrossPromo.ins);
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->object().name(), "CrossPromo");
  EXPECT_EQ(feed->url, content::kDefaultFeedUrl);

  // The cycler's buttons, one per promoted game with a page, each with its own link.
  auto* cycler = world.find_object_of_type<crosspromomanager>(true);
  ASSERT_NE(cycler, nullptr);
  EXPECT_EQ(cycler->object().path(), "Canvas/mainmenuCanvas/crosspromobtns");
  const std::vector<std::pair<std::string, CrossPromoLinks::Games>> promoted = {
      {"Farrowdale", CrossPromoLinks::Games::Farrowdale},
      {"Glimmerbay", CrossPromoLinks::Games::Glimmerbay},
      {"Tansyford", CrossPromoLinks::Games::Tansyford}};
  ASSERT_EQ(cycler->crosspromobtns.size(), promoted.size());
  for (std::size_t i = 0; i < promoted.size(); ++i) {
    engine::Object* b = cycler->crosspromobtns[i].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), promoted[i].first);
    EXPECT_NE(b->get_component<engine::Button>(), nullptr);
    ASSERT_NE(b->get_component<CrossPromoLinks>(), nullptr);
    EXPECT_EQ(b->get_component<CrossPromoLinks>()->gamename, promoted[i].second);
  }
  engine::Object* share = find("mainmenuCanvas/shareText");
  ASSERT_NE(share, nullptr);
  EXPECT_NE(share->get_component<sharetext>(), nullptr);

  // The feed's icons: a banner on the menu, a native one on the level selection.
  const std::pair<const char*, CrossPromotionAd::AdType> icons[] = {
      {"mainmenuCanvas/FeedBanner", CrossPromotionAd::AdType::Banner},
      {"CLManager/FeedNative", CrossPromotionAd::AdType::Native}};
  for (const auto& [path, type] : icons) {
    if (std::string(path).rfind("CLManager", 0) == 0) world.load_scene_now("CrazyLevelScene");
    engine::Object* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    auto* ad = o->get_component<CrossPromotionAd>();
    ASSERT_NE(ad, nullptr) << path;
    EXPECT_EQ(ad->adType, type) << path;
  }
  // The feed survived the load; the level selection has none of its own.
  ASSERT_TRUE(feed);
  EXPECT_EQ(ServicesProcessState::of(world).CrossPromo.ins.get(), feed.get());
}

TEST_F(FrontEndScenes, TheFeedAddressComesFromTheCommandLineWhenItNamesOne) {
  world.service<content::ContentOptions>().feed_url = "https://feeds.example.org/promo.json";
  world.load_scene_now("MainMenu");
  ASSERT_NE(ServicesProcessState::of(world).CrossPromo.ins.get(), nullptr);
  EXPECT_EQ(ServicesProcessState::of(world).CrossPromo.ins->url,
            "https://feeds.example.org/promo.json");
}

// A browser page given no feed address: no feed at all, the icons in their places but empty, and
// a tap on one opens nothing.
TEST_F(FrontEndScenes, ARunWithNoFeedHasNoCrossPromoAndItsIconsStayEmpty) {
  world.service<content::ContentOptions>().promotion_feed = false;
  world.settings().set_int("PrivacyPolicy", 1);
  std::vector<std::string> opened;
  world.app().open_link_handler = [&](const std::string& url) { opened.push_back(url); };
  for (const auto& [scene, icon] : {std::pair{"MainMenu", "mainmenuCanvas/FeedBanner"},
                                    std::pair{"CrazyLevelScene", "CLManager/FeedNative"}}) {
    world.load_scene_now(scene);
    frames(120);
    EXPECT_EQ(ServicesProcessState::of(world).CrossPromo.ins.get(), nullptr) << scene;
    EXPECT_EQ(world.find_object_of_type<CrossPromo>(true), nullptr) << scene;
    engine::Object* o = find(icon);
    ASSERT_NE(o, nullptr) << icon;
    ASSERT_NE(o->get_component<engine::RawPicture>(), nullptr) << icon;
    EXPECT_EQ(o->get_component<engine::RawPicture>()->color.a, 0) << icon;
    tap(icon);
    frames(2);
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(FrontEndScenes, TheLevelButtonsAreLevel1ToLevel17EachWithItsOwnIcon) {
  world.settings().set_int("SavedQuest", 16);
  world.load_scene_now("CrazyLevelScene");
  frames(1);
  auto* manager = world.find_object_of_type<CLManager>();
  ASSERT_NE(manager, nullptr);
  const auto& buttons = manager->container->children();
  ASSERT_EQ(buttons.size(), 17u);
  std::set<std::string> icons;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i]->name(), "Level" + std::to_string(i + 1));
    icons.insert(buttons[i]->get_component<engine::Image>()->picture);
  }
  EXPECT_EQ(icons.size(), 17u);
  EXPECT_EQ(icons.count(content::kLockPicture), 0u);
  EXPECT_EQ(manager->lockImage, content::kLockPicture);
  // Each button asks for its own level index.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    ASSERT_TRUE(buttons[i]->get_component<engine::Button>()->press());
    EXPECT_EQ(world.settings().get_int("Level"), static_cast<int>(i));
  }
  for (const char* button : {"CLManager/Back", "CLManager/MainMenu"})
    EXPECT_NE(find(button)->get_component<engine::Button>(), nullptr) << button;
}

// From a fresh install to a level and through its restart, tapping as a player does.
TEST_F(FrontEndScenes, FromAFreshInstallIntoALevelAndBackThroughTheLoadingScreen) {
  world.load_scene_now("MainMenu");
  frames(60);
  EXPECT_TRUE(shows("PrivacyPolicy"));
  EXPECT_FALSE(shows("mainmenuCanvas"));
  ASSERT_TRUE(tap("PrivacyPolicy/AcceptPolicy"));
  frames(1);
  EXPECT_TRUE(shows("LoadingCanvas"));
  EXPECT_FALSE(shows("world"));
  ASSERT_TRUE(until_shown("mainmenuCanvas", 3));
  EXPECT_TRUE(shows("world"));
  EXPECT_FALSE(shows("LoadingCanvas"));
  EXPECT_FALSE(shows("mainmenuCanvas/playerButton"));
  ASSERT_TRUE(until_shown("mainmenuCanvas/playerButton", 4.2));

  ASSERT_TRUE(tap("mainmenuCanvas/playerButton"));
  ASSERT_TRUE(until_shown("maincanvas/play", 1));
  ASSERT_TRUE(tap("maincanvas/play"));
  ASSERT_TRUE(until_shown("CLManager/container/Level1", 1));
  frames(1);  // the screen sets its pictures when it starts
  EXPECT_EQ(find("container/Level1")->get_component<engine::Image>()->picture, "quest_book");
  EXPECT_EQ(find("container/Level2")->get_component<engine::Image>()->picture, "lock");
  ASSERT_TRUE(tap("container/Level2"));  // locked: nothing happens
  frames(2);
  EXPECT_NE(world.find_loaded_scene("CrazyLevelScene"), nullptr);
  ASSERT_TRUE(tap("container/Level1"));
  frames(1);
  EXPECT_NE(world.find_loaded_scene("Loading"), nullptr);
  EXPECT_TRUE(shows("loadobj"));
  ASSERT_TRUE(until_shown("m_GameManager", 1));
  frames(1);
  EXPECT_FALSE(shows("loadobj"));
  EXPECT_EQ(world.active_scene()->name(), "Loading");

  // A restart from the frozen pause panel goes through the loading screen again.
  ASSERT_TRUE(until_shown("start", 8));
  ASSERT_TRUE(tap("start/startok"));
  ASSERT_TRUE(tap("PauseBtn"));
  EXPECT_EQ(world.time_scale(), 0.0);
  ASSERT_TRUE(tap("pause/Resrat"));
  for (int i = 0; i < 60 && world.find_loaded_scene("MainScene"); ++i) frames(1);
  ASSERT_EQ(world.find_loaded_scene("MainScene"), nullptr) << "the level went";
  EXPECT_TRUE(shows("loadobj"));
  for (int i = 0; i < 60 && !world.find_loaded_scene("MainScene"); ++i) frames(1);
  ASSERT_NE(world.find_loaded_scene("MainScene"), nullptr) << "and came back";
  frames(1);
  EXPECT_FALSE(shows("loadobj"));
  EXPECT_TRUE(until_shown("start", 8));
  EXPECT_EQ(world.time_scale(), 1.0);
  ASSERT_TRUE(tap("start/startok"));

  // Home: the menu at once, no bar this time.
  ASSERT_TRUE(tap("PauseBtn"));
  ASSERT_TRUE(tap("pause/MainMenu"));
  frames(2);  // built at the end of the frame, shown before the next one is drawn
  EXPECT_TRUE(shows("mainmenuCanvas"));
  EXPECT_FALSE(shows("LoadingCanvas"));
  EXPECT_FALSE(shows("PrivacyPolicy"));
}

}  // namespace
