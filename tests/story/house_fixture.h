#pragma once
// A small house scene for the story tests: the game manager with everything it expects beside it,
// the level catalogue with every level's start point, groups and stages, the panels and controls,
// and the opening camera. It is registered as "MainScene" in a build list, so restarts reload it
// as the game does. Objects are looked up by name after every (re)load.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/audio_source.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/analytics/memory_analytics.h"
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
#include "story/watchvideo.h"
#include "support/ad_network_fixture.h"

namespace story_testing {

// Where level n's start point stands, and quest n's opening flight begins and aims.
inline glm::vec3 start_point_of(int n) {
  // x differs from level to level, so level 3 starts at (3, 0, 2) and a wrong level shows up in
  // the position.
  return {static_cast<float>(n), 0.0f, 2.0f};
}
inline glm::vec3 flight_start_of(int n) {
  // Quest 2 begins at (0, 4, -20) and, by actor_of(), aims at (5, 0, -20).
  return {0.0f, 4.0f, -10.0f * static_cast<float>(n)};
}
inline glm::vec3 actor_of(int n) {
  return {5.0f, 0.0f, -10.0f * static_cast<float>(n)};
}

inline std::string n_name(const char* prefix, int n, const char* suffix) {
  // n_name("L", 3, "Start") gives "L3Start". The std::string in the middle is what makes the
  // additions legal, as two C strings cannot be added.
  return prefix + std::to_string(n) + suffix;
}

class HouseFixture : public testing_support::AdNetworkFixture {
 protected:
  static constexpr float kFlightSpeed = 2.0f;

  void SetUp() override {
    world.service<platform::PlatformServices>().analytics = &analytics;
    world.set_build_list({"MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading", "MainScene"});
    world.register_scene("MainScene", [this](engine::Scene& s) { build_house(s); });
    for (const char* other : {"MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading"})
      world.register_scene(other, [](engine::Scene& s) { s.create_object("Empty"); });
  }
  void TearDown() override { world.service<platform::PlatformServices>().analytics = nullptr; }

  // An online device with the scripted ad SDK and the surviving ad manager, as the main menu
  // leaves them; its SDK start-up is done.
  void with_ads() { start_ad_manager(); }

  // Stores "Level" and loads the house; its start-up runs in the next frame.
  void visit(int stored_level) {
    world.settings().set_int("Level", stored_level);
    world.load_scene_now("MainScene");
  }
  // Stores "Level", loads the house and runs its first frame (the start-up).
  void start_level(int number) {
    // Levels count from 1 and the stored index from 0, so start_level(5) stores 4.
    visit(number - 1);
    frames(1);
  }

  engine::Object& obj(const std::string& name) {
    engine::Scene* house = world.find_loaded_scene("MainScene");
    engine::Object* o = house ? house->find(name) : nullptr;
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // The state in the hierarchy counts, so an active child of a closed panel reads as inactive.
  // Nested objects are named by path, as in "LevelManager/L1Objects".
  bool active(const std::string& name) { return obj(name).active_in_hierarchy(); }
  GameManagerMaster& gm() { return *obj("m_GameManager").get_component<GameManagerMaster>(); }
  LevelManager& catalogue() { return *obj("LevelManager").get_component<LevelManager>(); }
  engine::Text& text(const std::string& name) { return *obj(name).get_component<engine::Text>(); }
  engine::Button& button(const std::string& name) {
    return *obj(name).get_component<engine::Button>();
  }
  // A key that was never stored reads as 0, which tests rely on for "SavedQuest" and "TotalScore".
  int stored(const char* key) { return world.settings().get_int(key); }
  std::vector<std::string> clips_played() {
    std::vector<std::string> out;
    for (const auto& p : world.service<engine::Audio>().mixer().plays()) out.push_back(p.clip);
    return out;
  }
  int count_played(const std::string& clip) {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching plays.
    for (const auto& c : clips_played()) n += c == clip;
    return n;
  }
  const std::vector<platform::AnalyticsEvent>& events() const { return analytics.events(); }
  // The "Story_Mode_Level" events sent so far, as "<parameter>=<value>".
  std::vector<std::string> story_events() const {
    std::vector<std::string> out;
    for (const auto& e : analytics.events()) {
      // Skipping by name comes first because std::get<int> below would throw on the string value
      // of a "Button_Pressed" event.
      if (e.name != "Story_Mode_Level") continue;
      for (const auto& [param, value] : e.params)
        out.push_back(param + "=" + std::to_string(std::get<int>(value)));
    }
    return out;
  }
  std::vector<std::string> named_events() const {
    std::vector<std::string> out;
    for (const auto& e : analytics.events())
      if (e.params.empty()) out.push_back(e.name);
    return out;
  }

  platform::MemoryAnalytics analytics{world.main_queue()};

 private:
  static engine::Object& panel(engine::Scene& s, const char* name) {
    engine::Object& o = s.create_object(name);
    o.add_component<engine::Image>();
    // Panels start closed, so a test that finds one open knows that something opened it.
    o.set_active(false);
    return o;
  }

  // Runs on each load of "MainScene", restarts included, so whatever a test changed on the objects
  // is gone after a reload.
  void build_house(engine::Scene& s) {
    auto& audio = world.service<engine::Audio>();

    engine::Object& character = s.create_object("Character");
    // This is far from the start points, which lie at x = 1 to 17 and z = 2, so a character that
    // was not moved is easy to tell.
    character.set_position({50, 0, 50});
    auto controller = engine::ControllerBuilder("Character")
                          .float_param("Vertical")
                          .float_param("Horizontal")
                          .layer("Base")
                          .initial("Idle")
                          .state("Idle", 1, true)
                          .state("Walk", 1, true)
                          .state("LastIdle", 1, true)
                          .build();
    EXPECT_TRUE(controller.ok()) << controller.error;
    character.add_component<engine::Animator>(controller.controller);

    engine::Object& manager = s.create_object("m_GameManager");
    manager.add_component<engine::AudioSource>();
    auto& choice = manager.add_component<inAppPurchaseController>();
    choice.FirstChoice = &character;
    manager.add_component<CLProgress>();
    auto& gm = manager.add_component<GameManagerMaster>();
    manager.add_component<watchvideo>();

    engine::Object& catalogue_object = s.create_object("LevelManager");
    catalogue_object.add_component<engine::AudioSource>();
    auto& lm = catalogue_object.add_component<LevelManager>();
    lm.player = &character;
    lm.m_GameManager = &manager;
    lm.SuccessAudio = audio.clip("SuccessAudio");
    lm.SuccessParticles = [](engine::Object& o) {
      o.add_component<engine::ParticleEffect>().kind = engine::ParticleEffect::Kind::Burst;
    };

    engine::Object& cam = s.create_object("CutsceneCam");
    cam.add_component<engine::Camera>();
    auto& cutscene = cam.add_component<CutsceneManager>();
    cutscene.speed = kFlightSpeed;

    for (int n = 1; n <= kLevelCount; ++n) {
      // The level table holds pointers to members of LevelManager. In lm.*level.playerPosition the
      // member pointer is read from the table entry first and then applied to lm, so this loop
      // fills the fields of all levels without naming them.
      const LevelManager::Level& level = *LevelManager::level(n);
      engine::Object& start = catalogue_object.create_child(n_name("L", n, "Start"));
      start.set_position(start_point_of(n));
      lm.*level.playerPosition = &start;
      engine::Object& objects_group = catalogue_object.create_child(n_name("L", n, "Objects"));
      // Both groups start hidden, so an active one shows which level start-up has chosen.
      objects_group.set_active(false);
      lm.*level.Objects = &objects_group;
      engine::Object& specifics_group = catalogue_object.create_child(n_name("L", n, "Specifics"));
      specifics_group.set_active(false);
      engine::Object& first = specifics_group.create_child("Stage1");
      first.create_child("FetchMarker").add_component<engine::ParticleEffect>();
      engine::Object& second = specifics_group.create_child("Stage2");
      second.create_child("DeliverMarker").add_component<engine::ParticleEffect>();
      // The second stage starts hidden inside its group, while the first shows as soon as the
      // group does.
      second.set_active(false);
      // Only levels 5 and 10 get this extra child in their second stage.
      if (n == 5 || n == 10) second.create_child("Fire");
      lm.*level.Specifics = &specifics_group;

      engine::Object& from = s.create_object(n_name("Q", n, "From"));
      from.set_position(flight_start_of(n));
      engine::Object& actor = s.create_object(n_name("Q", n, "Actor"));
      actor.set_position(actor_of(n));
      // Quest n lands at index n - 1, so the pairs must be pushed in level order, with the actor
      // before the starting point.
      cutscene.scene.push_back({&actor, &from});
    }
    engine::Object& cover = s.create_object("TableCover");
    lm.m_l6tableCover = &cover;

    // Built active, which lets a test see that a failure switches it off.
    engine::Object& cfpp = s.create_object("m_CFPP");
    lm.m_CFPP = &cfpp;
    engine::Object& hud = s.create_object("m_SecondaryHud");
    lm.m_SecondaryHud = &hud;

    // The panel comes first because the text the catalogue writes to is its child; that text can
    // be read by path even while the panel is closed.
    gm.start = &panel(s, "start");
    engine::Object& start_text = gm.start->create_child("m_StartText");
    lm.m_StartText = &start_text.add_component<engine::Text>();
    gm.m_InsPanel = &panel(s, "m_InsPanel");
    engine::Object& ins_text = gm.m_InsPanel->create_child("m_InsText");
    lm.m_InsText = &ins_text.add_component<engine::Text>();
    gm.success = &panel(s, "success");
    gm.rateus = &panel(s, "rateus");
    // This copies the pointer, so gm.rateus has to be set before it.
    gm.success->add_component<RatingPrompt>().rateus = gm.rateus;
    gm.failed = &panel(s, "failed");
    gm.failSkip = &panel(s, "failSkip");
    gm.pause = &panel(s, "pause");
    gm.OkPanell = &panel(s, "OkPanell");
    gm.Doublereward = &s.create_object("Doublereward");
    // gm is itself a reference, so the capture refers to the component and not to a local that
    // ends with this function. The listener goes away with the button when the scene is unloaded.
    gm.Doublereward->add_component<engine::Button>().add_listener([&gm] { gm.DoubleScore(); });
    // The controls are created active, unlike the panels, so start-up has to hide them for the
    // opening.
    gm.PauseBtn = &s.create_object("PauseBtn");
    gm.UpBtn = &s.create_object("UpBtn");
    // No limits unless a test sets them.
    auto& timer = gm.UpBtn->create_child("Countdown").add_component<LevelTimer>();
    // The timer reads its level data through the catalogue and gets a text on its own object to
    // write to.
    timer.catalogue = &lm;
    timer.display = &timer.object().add_component<engine::Text>();
    gm.Joystick = &s.create_object("Joystick");
    gm.m_UpButton = &s.create_object("m_UpButton");
    gm.CutsceneCam = &cam;
    gm.LevelManager = &lm;
    // Tests look for these sounds by the clip names given here.
    gm.Click = audio.clip("Click");
    gm.FailAudio = audio.clip("FailAudio");
    gm.ohno = audio.clip("ohno");
  }
};

}  // namespace story_testing
