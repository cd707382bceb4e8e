// The story in the real house scene: every reference of the game manager and the catalogue
// points at something, each level's groups have the stages and guidance they need, the time
// limits leave a player who knows the way plenty to spare, and every panel's buttons lead where
// a player expects, tapped as a player taps them.

#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/character_controller.h"
#include "content/house/main_scene.h"
#include "content/nav_graph.h"
#include "content/registry.h"
#include "engine/audio_source.h"
#include "engine/collider.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "engine/settings.h"
#include "engine/ui_system.h"
#include "platform/ads/fake_ads.h"
#include "platform/analytics/memory_analytics.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "player/in_app_purchase_controller.h"
#include "progress/process_state.h"
#include "services/ads_manager.h"
#include "story/cl_progress.h"
#include "story/cutscene_manager.h"
#include "story/game_manager_master.h"
#include "story/level_manager.h"
#include "story/level_timer.h"
#include "story/rating_prompt.h"
#include "support/ad_network_fixture.h"

namespace {

class HouseStory : public testing_support::AdNetworkFixture {
 protected:
  void SetUp() override {
    content::register_scenes(world);
    auto& services = world.service<platform::PlatformServices>();
    services.analytics = &analytics;
    world.app().open_link_handler = [this](const std::string& url) { links.push_back(url); };
  }
  void TearDown() override {
    world.service<platform::PlatformServices>().analytics = nullptr;
    world.app().open_link_handler = nullptr;
  }

  // The house with level `number` set up, its start panel open and started.
  void play(int number) {
    world.settings().set_int("Level", number - 1);
    world.load_scene_now(content::kMainScene);
    run_opening();
    ASSERT_TRUE(active("start"));
    tap("start/startok");
  }
  engine::Object& obj(const std::string& name) {
    engine::Scene* house = world.find_loaded_scene(content::kMainScene);
    engine::Object* o = house ? house->find(name) : nullptr;
    if (!o && house) o = house->find("HouseUI/" + name);
    if (!o && house)
      for (auto& root : house->roots())
        if (!o) o = root->find_descendant(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  bool active(const std::string& name) { return obj(name).active_in_hierarchy(); }
  // A tap on the button as a finger would: only if it shows and can be pressed.
  bool tap(const std::string& name) {
    auto* b = obj(name).get_component<engine::Button>();
    EXPECT_NE(b, nullptr) << name;
    return b && world.service<engine::UiSystem>().press(*b);
  }
  GameManagerMaster& gm() { return *obj("m_GameManager").get_component<GameManagerMaster>(); }
  LevelManager& catalogue() { return *obj("LevelManager").get_component<LevelManager>(); }
  LevelTimer& timer() { return *obj("UpBtn/Countdown").get_component<LevelTimer>(); }
  // Lets the level's time run out, then the failure window's 2 s.
  void run_out_of_time() {
    timer().limits[static_cast<std::size_t>(ProcessState::of(world).LevelState.CurrentLevel - 1)] =
        1;
    LevelTimer& t = timer();
    ASSERT_TRUE(t.running());
    run_for(t.remaining() + 2.2);
  }
  int stored(const char* key) { return world.settings().get_int(key); }

  // Takes the world's main queue, which exists by now because the base fixture is constructed
  // before this member.
  platform::MemoryAnalytics analytics{world.main_queue()};
  std::vector<std::string> links;
};

// ---------------------------------------------------------------------------------------------
// Wiring

// A stored "Level" the story has no level for builds the house with nothing set up (no
// arithmetic on it may overflow while the house is built) and says so once.
TEST_F(HouseStory, AStoredLevelOutsideTheStoryIsSaidOnceAndSetsUpNothing) {
  for (const int32_t index : {kLevelCount, -1, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(index);
    world.settings().delete_all();
    world.settings().set_int("Level", index);
    const std::size_t from = world.log().size();
    world.load_scene_now(content::kMainScene);
    run_for(7);
    EXPECT_FALSE(active("start"));
    int said = 0;
    for (const auto& l : world.log().since(from))
      said += l == "house: stored \"Level\" " + std::to_string(index) +
                       " (0 to 16) is outside what it can set up";
    EXPECT_EQ(said, 1);
  }
}

TEST_F(HouseStory, EveryReferenceOfTheStoryPointsIntoTheScene) {
  world.settings().set_int("Level", 0);
  // No frame runs after the load, so the checks below see the scene as it was built, before the
  // story opens a panel.
  world.load_scene_now(content::kMainScene);
  GameManagerMaster& m = gm();
  // Pairs the expected object name with the address of the reference. Since names are compared as
  // well as presence, two references wired to each other's objects fail too.
  const std::vector<std::pair<const char*, const engine::Ref<engine::Object>*>> objects = {
      {"PauseBtn", &m.PauseBtn},
      {"UpBtn", &m.UpBtn},
      {"Joystick", &m.Joystick},
      {"CutsceneCam", &m.CutsceneCam},
      {"Doublereward", &m.Doublereward},
      {"OkPanell", &m.OkPanell},
      {"success", &m.success},
      {"failSkip", &m.failSkip},
      {"failed", &m.failed},
      {"pause", &m.pause},
      {"start", &m.start},
      {"rateus", &m.rateus},
      {"m_InsPanel", &m.m_InsPanel},
      {"m_UpButton", &m.m_UpButton},
  };
  for (const auto& [name, ref] : objects) {
    // Must stop the test when the reference is empty, because the next line dereferences it.
    ASSERT_TRUE(*ref) << name;
    EXPECT_EQ((*ref)->name(), name);
  }
  EXPECT_TRUE(m.Click && m.FailAudio && m.ohno);
  EXPECT_EQ(m.LevelManager.get(), &catalogue());
  // The joystick shown and hidden is the chosen character's own.
  EXPECT_EQ(m.Joystick->parent()->name(), "buttonsForFC");
  // Panels start hidden; they open when the game manager opens them.
  for (const char* panel : {"start", "success", "failed", "failSkip", "pause", "rateus", "OkPanell",
                            "m_InsPanel", "videoSkip"})
    EXPECT_FALSE(obj(panel).active_self()) << panel;

  LevelManager& c = catalogue();
  // This test chooses no character, so the player has to be the default one.
  EXPECT_EQ(c.player.get(), world.find("FirstChoice"));
  EXPECT_EQ(c.m_GameManager.get(), &obj("m_GameManager"));
  EXPECT_EQ(c.m_CFPP->name(), "m_CFPP");
  EXPECT_EQ(c.m_SecondaryHud->name(), "m_SecondaryHud");
  EXPECT_EQ(c.m_l6tableCover->name(), "m_l6tableCover");
  EXPECT_TRUE(c.m_StartText && c.m_InsText && c.SuccessAudio && c.SuccessParticles);
  // Beside the game manager: everything it and the catalogue look for there.
  engine::Object& manager = obj("m_GameManager");
  EXPECT_NE(manager.get_component<CLProgress>(), nullptr);
  EXPECT_NE(manager.get_component<engine::AudioSource>(), nullptr);
  EXPECT_NE(manager.get_component<inAppPurchaseController>(), nullptr);
  EXPECT_NE(obj("LevelManager").get_component<engine::AudioSource>(), nullptr);
}

TEST_F(HouseStory, EachLevelHasItsStartGroupsStagesAndOpening) {
  world.settings().set_int("Level", 0);
  world.load_scene_now(content::kMainScene);
  auto& cutscene = *obj("CutsceneCam").get_component<CutsceneManager>();
  ASSERT_EQ(cutscene.scene.size(), static_cast<std::size_t>(kLevelCount));
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE(n);
    const std::string id = std::to_string(n);
    const char* start_name = n >= 3 && n <= 6 ? "PlayerPosition" : "playerPosition";
    EXPECT_NE(world.find("LevelManager/m_l" + id + start_name), nullptr);
    engine::Object& specifics = obj("LevelManager/m_l" + id + "Specifics");
    EXPECT_FALSE(specifics.active_self());
    EXPECT_FALSE(obj("LevelManager/m_l" + id + "Objects").active_self());
    std::vector<engine::ParticleEffect*> guidance;
    specifics.get_components_in_children(guidance, true);
    EXPECT_FALSE(guidance.empty());
    if (n >= 2 && n <= 10) {
      ASSERT_GE(specifics.child_count(), 2u);
      EXPECT_TRUE(specifics.child(0)->active_self());
      EXPECT_FALSE(specifics.child(1)->active_self());
      EXPECT_NE(specifics.child(0)->get_component_in_children<engine::ParticleEffect>(true),
                nullptr);
      EXPECT_NE(specifics.child(1)->get_component_in_children<engine::ParticleEffect>(true),
                nullptr);
      if (n == 5 || n == 10) {
        ASSERT_GE(specifics.child(1)->child_count(), 2u);
        EXPECT_EQ(specifics.child(1)->child(1)->name(), "Fire");
      }
    }
    const Scenes& entry = cutscene.scene[static_cast<std::size_t>(n - 1)];
    ASSERT_TRUE(entry.actor && entry.initialPoint);
    EXPECT_EQ(entry.actor->name(), content::house::level_table()[n - 1].fetch);
  }
}

// Each level puts the character on its own start, facing the level's way, where it stands clear
// of walls and furniture (nothing pushes it off), and no two levels share one.
TEST_F(HouseStory, EachLevelStartsTheCharacterOnItsOwnSpot) {
  std::vector<glm::vec3> starts;
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE(n);
    const content::house::LevelEntry& level =
        content::house::level_table()[static_cast<std::size_t>(n - 1)];
    const glm::vec3 start = level.start;
    world.settings().set_int("Level", n - 1);
    world.load_scene_now(content::kMainScene);
    // A second of simulation gives collisions the time to push out a character that was placed
    // inside something; the distance check below would then see the shift.
    run_for(1);
    engine::Object* me = catalogue().ground_player();
    ASSERT_NE(me, nullptr);
    EXPECT_LT(glm::distance(me->position(), start), 0.02f);
    // A heading is in degrees about the vertical: 0 faces +z and 90 faces +x. A dot product above
    // 0.999 allows about 2.5 degrees of error.
    const float yaw = glm::radians(level.heading);
    EXPECT_GT(glm::dot(me->forward(), glm::vec3(std::sin(yaw), 0, std::cos(yaw))), 0.999f);
    // level(n)->playerPosition is a pointer to a member of LevelManager, applied here to the
    // catalogue in the scene. It ties the scene's marker to the start in the level table.
    EXPECT_EQ((catalogue().*LevelManager::level(n)->playerPosition)->position(), start);
    for (const glm::vec3& other : starts) EXPECT_GT(glm::distance(start, other), 0.5f);
    starts.push_back(start);
  }
}

// A player who knows the way walks the walking graph's routes at the character's walking speed;
// the limit leaves room for twice that walk and a minute of picking up, using and turning.
TEST_F(HouseStory, TimeLimitsLeaveAKnowingPlayerTimeToSpare) {
  world.settings().set_int("Level", 0);
  world.load_scene_now(content::kMainScene);
  const content::NavGraph graph = content::main_scene_nav_graph();
  auto walk = [&](glm::vec3 from, glm::vec3 to) {
    std::vector<glm::vec3> route = graph.route(from, to);
    route.insert(route.begin(), from);
    float length = 0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
      glm::vec3 d = route[i + 1] - route[i];
      d.y = 0;
      length += glm::length(d);
    }
    return length;
  };
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE(n);
    const content::house::LevelEntry& plan = content::house::level_table()[n - 1];
    const glm::vec3 start = (catalogue().*LevelManager::level(n)->playerPosition)->position();
    const glm::vec3 fetch = world.find(plan.fetch)->position();
    float metres = walk(start, fetch);
    if (plan.deliver) metres += walk(fetch, world.find(plan.deliver)->position());
    const float knowing = metres / content::house::kWalkSpeed;
    EXPECT_GE(plan.limit, 2 * knowing + 60) << metres << " m";
    EXPECT_FLOAT_EQ(timer().limits[static_cast<std::size_t>(n - 1)], plan.limit);
  }
}

// ---------------------------------------------------------------------------------------------
// Where the buttons lead

TEST_F(HouseStory, StartingShowsTheControlsTheTaskAndTheClock) {
  play(3);
  EXPECT_FALSE(active("start"));
  EXPECT_TRUE(active("PauseBtn"));
  EXPECT_TRUE(active("m_InsPanel"));
  EXPECT_FALSE(active("m_UpButton"));  // the task is already up
  EXPECT_TRUE(timer().running());
  // No time passes between the start tap and this check, so the clock still shows the full limit.
  EXPECT_EQ(obj("UpBtn/Countdown").get_component<engine::Text>()->text, "3:00");
  EXPECT_TRUE(tap("m_InsPanel/InstructionsDown"));
  EXPECT_FALSE(active("m_InsPanel"));
  EXPECT_TRUE(tap("m_UpButton"));
  EXPECT_TRUE(active("m_InsPanel"));
  // The game behind the start panel was not tappable: the panel swallows taps around its card.
  EXPECT_EQ(world.service<engine::UiSystem>().button_at({0.05f, 0.5f}), nullptr);
}

TEST_F(HouseStory, PauseAndItsButtons) {
  play(2);
  EXPECT_TRUE(tap("PauseBtn"));
  EXPECT_TRUE(active("pause"));
  EXPECT_EQ(world.time_scale(), 0.0);
  EXPECT_TRUE(tap("pause/resume"));
  EXPECT_FALSE(active("pause"));
  EXPECT_EQ(world.time_scale(), 1.0);
  EXPECT_TRUE(tap("PauseBtn"));
  EXPECT_TRUE(tap("pause/MainMenu"));
  // The change of scene is not immediate; it has come in after a frame.
  frames(1);
  EXPECT_NE(world.find_loaded_scene("MainMenu"), nullptr);
}

TEST_F(HouseStory, TheFailurePanelOffersARetryAVideoSkipAndTheWayBack) {
  play(4);
  run_out_of_time();
  ASSERT_TRUE(active("failed"));
  EXPECT_TRUE(tap("failed/skip"));
  EXPECT_FALSE(active("failed"));
  EXPECT_TRUE(active("videoSkip"));
  // Declining the video returns to the failure panel with the game still stopped, as the time
  // scale of 0 below shows.
  EXPECT_TRUE(tap("videoSkip/SkipNoButton"));
  EXPECT_FALSE(active("videoSkip"));
  EXPECT_TRUE(active("failed"));
  EXPECT_EQ(world.time_scale(), 0.0);
  // The name is spelled this way in the scene, and the lookup depends on it.
  EXPECT_TRUE(tap("failed/Resrat"));
  // Short on purpose: the reloaded level must still be in its opening, which play() waits about 6
  // s for.
  run_for(0.5);
  EXPECT_TRUE(active("CutsceneCam"));  // a new visit of the same level
  EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, 4);
}

TEST_F(HouseStory, AWatchedVideoSkipsToTheLevelSelection) {
  start_ad_manager();

  world.settings().set_int("SavedQuest", 5);
  play(6);
  run_out_of_time();
  tap("failed/skip");
  EXPECT_TRUE(tap("videoSkip/ifVideoWatched"));  // nothing ready: the notice, nothing else
  EXPECT_EQ(stored("Level"), 5);
  ads.set_ready(platform::AdFormat::Rewarded, true);
  EXPECT_TRUE(tap("videoSkip/ifVideoWatched"));
  ads.fire(platform::AdFormat::Rewarded, platform::AdEvent::RewardReceived);
  EXPECT_EQ(stored("Level"), 6);
  EXPECT_EQ(stored("SavedQuest"), 6);
  EXPECT_EQ(world.time_scale(), 1.0);
  run_for(0.5);
  // The level selection shows the next level open, and it starts.
  engine::Scene* selection = world.find_loaded_scene("CrazyLevelScene");
  ASSERT_NE(selection, nullptr);
  engine::Object* next = selection->find("CLManager/container/Level7");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->get_component<engine::Image>()->picture, "quest_pasta");
  ASSERT_TRUE(next->get_component<engine::Button>()->press());
  frames(1);
  EXPECT_NE(world.find_loaded_scene("Loading"), nullptr);
}

// The skip video may pay after the player has gone on (restarted, gone home): the reward skips
// nothing and leaves the time scale of the scene that is there now alone.
TEST_F(HouseStory, ASkipVideoThatPaysAfterTheHouseIsGoneTouchesNothing) {
  start_ad_manager();

  world.settings().set_int("SavedQuest", 5);
  play(6);
  run_out_of_time();
  tap("failed/skip");
  ads.set_ready(platform::AdFormat::Rewarded, true);
  ASSERT_TRUE(tap("videoSkip/ifVideoWatched"));
  ASSERT_EQ(ads.shows(platform::AdFormat::Rewarded), 1);
  world.load_scene_now("MainMenu");
  ASSERT_EQ(world.find_loaded_scene(content::kMainScene), nullptr);
  world.set_time_scale(0.25);

  ads.fire(platform::AdFormat::Rewarded, platform::AdEvent::RewardReceived);
  frames(2);
  EXPECT_EQ(stored("Level"), 5);
  EXPECT_EQ(stored("SavedQuest"), 5);
  EXPECT_EQ(world.time_scale(), 0.25);
  EXPECT_EQ(world.active_scene()->name(), "MainMenu");
}

TEST_F(HouseStory, TheSkipOfferCompletesOnceAndGoesToTheLevelSelection) {
  world.settings().set_int("SavedQuest", 6);
  // With one failure already counted, the next timeout opens failSkip instead of the plain failed
  // panel.
  ProcessState::of(world).LevelState.failCounter = 1;
  play(7);
  run_out_of_time();
  ASSERT_TRUE(active("failSkip"));
  EXPECT_TRUE(tap("failSkip/SkipYesButton"));
  // The second tap lands while the house is still loaded. It must not complete the level again:
  // "Level" stays at 7 and the score at a single 500.
  EXPECT_TRUE(tap("failSkip/SkipYesButton"));  // before the level selection has come in
  EXPECT_EQ(stored("Level"), 7);
  EXPECT_EQ(stored("SavedQuest"), 7);
  EXPECT_EQ(stored("TotalScore"), 500);
  EXPECT_EQ(world.time_scale(), 1.0);
  run_for(0.5);
  EXPECT_NE(world.find_loaded_scene("CrazyLevelScene"), nullptr);
}

TEST_F(HouseStory, NoThanksFallsBackToThePlainPanel) {
  ProcessState::of(world).LevelState.failCounter = 1;
  play(2);
  run_out_of_time();
  EXPECT_TRUE(tap("failSkip/skipno"));
  EXPECT_TRUE(active("failed"));
  EXPECT_FALSE(active("failSkip"));
}

TEST_F(HouseStory, TheSuccessPanelAndTheRatingPanelOverTheThirdSuccess) {
  // Plays levels 2, 3 and 4 in one world. The successes add up across the reloads of the house, so
  // the rating panel is due in the third round and not before.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    play(round + 1);
    // Starts the success directly, without carrying out the level's task; the clock must have
    // stopped a frame later.
    catalogue().TriggerSuccess();
    frames(1);
    EXPECT_FALSE(timer().running());
    run_for(5.2);
    ASSERT_TRUE(active("success"));
    EXPECT_FALSE(active("m_SecondaryHud"));
    EXPECT_EQ(active("rateus"), round == 3);
  }
  EXPECT_TRUE(tap("rateus/Rateus"));
  EXPECT_FALSE(active("rateus"));
  EXPECT_THAT(links, testing::ElementsAre("market://details?id=com.brindlewick.game"));
  // The doubled reward's note closes with its button.
  gm().DualScore();
  ASSERT_TRUE(active("OkPanell"));
  EXPECT_TRUE(tap("success/OkPanell/okdone"));
  EXPECT_FALSE(active("OkPanell"));
  EXPECT_FALSE(tap("Doublereward"));  // paid already
  EXPECT_TRUE(tap("success/SuccessRestart"));
  // Success on level 4 had moved the stored value on from 3 to 4. Restarting puts it back to 3, so
  // level 4 is played again.
  EXPECT_EQ(stored("Level"), 3);
  run_for(0.5);
  EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, 4);
}

TEST_F(HouseStory, TheRatingPanelClosesEitherWay) {
  for (const char* way : {"rateus/later", "rateus/cargame"}) {
    SCOPED_TRACE(way);
    play(2);
    // Opened by hand, which spares three successes for each way of closing it.
    obj("rateus").set_active(true);
    EXPECT_TRUE(tap(way));
    EXPECT_FALSE(active("rateus"));
  }
  EXPECT_TRUE(links.empty());
}

TEST_F(HouseStory, NextLevelGoesToTheLevelSelection) {
  play(2);
  catalogue().TriggerSuccess();
  run_for(5.2);
  EXPECT_TRUE(tap("success/nextLevel"));
  run_for(0.5);
  EXPECT_NE(world.find_loaded_scene("CrazyLevelScene"), nullptr);
  // back() needs a non-empty list, hence the ASSERT. The button's event must be the last one
  // recorded, even after the level selection has loaded.
  ASSERT_FALSE(analytics.events().empty());
  EXPECT_EQ(
      analytics.events().back(),
      (platform::AnalyticsEvent{"Button_Pressed", {{"buttonName", std::string("NextLevel")}}}));
}

// ---------------------------------------------------------------------------------------------
// The goal mouth

TEST_F(HouseStory, ABallRolledIntoTheGoalWinsButThePlayerWalkingInDoesNot) {
  play(10);
  engine::Object& goal = *world.find("Goal");
  // Sends a ball-sized body at the goal from 3 units before it at 3 units per second, so it
  // arrives after about 1 s, within the 1.5 s allowed. Gravity is off to keep its path level. Both
  // runs use the same body and path; the name and the tag differ, which shows that shape and
  // motion alone do not win.
  auto roll = [&](const char* name, const char* tag) {
    engine::Object& body = world.create_object(name);
    body.set_tag(tag);
    body.set_position(goal.position() + glm::vec3(0, 0.3f, -3));
    body.add_component<engine::SphereCollider>(0.22f);
    auto& rb = body.add_component<engine::RigidBody>();
    rb.set_use_gravity(false);
    rb.set_velocity({0, 0, 3});
  };
  roll("Stranger", "Player");
  run_for(1.5);
  EXPECT_FALSE(catalogue().success_started());
  roll("Football", "ball");
  run_for(1.5);
  EXPECT_TRUE(catalogue().success_started());
  // The stored level moves on some time after the success starts: play(10) stored 9, and it must
  // be 10 by now.
  run_for(3.1);
  EXPECT_EQ(stored("Level"), 10);
}

}  // namespace
